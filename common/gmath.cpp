/*
 * Both direction functions divide the y difference by the distance and let one helper unfold the
 * arcsine into a full turn. Random draws go through one process-wide source, which the choice
 * helper also uses to pick its index. The array helpers treat a count below 1 as an empty list and
 * answer 0, and they leave the caller's array unchanged.
 */
#include "gmath.h"

#include <cmath>
#include <cstdlib>

namespace gmath {

namespace {
// Serves as both bit mask and divisor, so it must stay one less than a power of two.
constexpr int RANDOM_MAX = 32767;
constexpr int MAX_VALUES = 127;

int (*random_source)() = nullptr;

// The mask also confines a replacement source to 0..32767: a source returning -1 yields 32767.
int next_random_integer() {
    if (random_source != nullptr) {
        return random_source() & RANDOM_MAX;
    }
    // glibc's rand() spans 0..2^31-1; the low 15 bits are uniform on 0..32767.
    return std::rand() & RANDOM_MAX;
}

// asin of a rounded quotient can land a hair outside [-1, 1].
double safe_asin(double value) {
    if (value > 1.0) {
        return pi / 2;
    }
    if (value < -1.0) {
        return -pi / 2;
    }
    return std::asin(value);
}

// The arcsine covers only the right half, -pi/2..pi/2, so a left target is mirrored about the
// vertical. With sine -0.5 and a left target, e is -pi/6, 3 * pi - e is 19pi/6, and the first loop
// brings it down to 7pi/6. A right target goes from -pi/6 to 11pi/6 in the second loop.
double direction_from_sine(double sine, bool target_left) {
    double e = safe_asin(sine);
    if (target_left) {
        e = std::sin(e) > 0 ? pi - e : 3 * pi - e;
    }
    while (e > 2 * pi) {
        e -= 2 * pi;
    }
    while (e < 0) {
        e += 2 * pi;
    }
    return e;
}
} // namespace

void set_random_source(int (*source)()) {
    random_source = source;
}

double random(double x) {
    return next_random_integer() / static_cast<double>(RANDOM_MAX) * x;
}

void seed_random(unsigned seed) {
    std::srand(seed);
}

double abs(double x) {
    return std::fabs(x);
}

int32_t sign(double x) {
    if (x > 0) {
        return 1;
    }
    if (x < 0) {
        return -1;
    }
    return 0;
}

// Rounds down rather than towards zero, so frac(-1.25) is -1.25 + 2 = 0.75.
double frac(double x) {
    return x - std::floor(x);
}
double sqr(double x) {
    return x * x;
}
double power(double base, double exponent) {
    return std::pow(base, exponent);
}
double ln(double x) {
    return std::log(x);
}
double log2(double x) {
    return std::log(x) / std::log(2.0);
}
double logn(double n, double x) {
    return std::log(x) / std::log(n);
}
double arcsin(double x) {
    return std::asin(x);
}
double arccos(double x) {
    return std::acos(x);
}
double arctan(double x) {
    return std::atan(x);
}
double arctan2(double y, double x) {
    return std::atan2(y, x);
}
double degtorad(double degrees) {
    return degrees / 180.0 * pi;
}
double radtodeg(double radians) {
    return radians * 180.0 / pi;
}

double point_distance(double x1, double y1, double x2, double y2) {
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

double point_direction(double x1, double y1, double x2, double y2) {
    const double d = point_distance(x1, y1, x2, y2);
    // Equal points would divide 0 by 0 below.
    if (d == 0) {
        return 0;
    }
    return direction_from_sine((y2 - y1) / d, x1 > x2);
}

double point_direction2(double x1, double y1, double x2, double y2) {
    const double d = point_distance(x1, y1, x2, y2);
    if (d == 0) {
        return 0;
    }
    return direction_from_sine(-(y2 - y1) / d, x1 > x2);
}

double lengthdir_x(double length, double direction_degrees) {
    return length * std::cos(direction_degrees / 180.0 * pi);
}

double lengthdir_y(double length, double direction_degrees) {
    return length * std::sin(direction_degrees / 180.0 * pi);
}

double angle_diff(double a, double b) {
    const double d = std::fabs(a - b);
    // Goes the short way round: 0.1 and 6.2 differ by 6.1, which becomes about 0.18.
    return d > pi ? 2 * pi - d : d;
}

double choose_of(int count, const double* values) {
    if (count < 1) {
        return 0;
    }
    int index = static_cast<int>(random(count));
    // random(n) returns n itself when the generator yields its maximum.
    if (index >= count) {
        index = count - 1;
    }
    return values[index];
}

double min_of(int count, const double* values) {
    if (count < 1) {
        return 0;
    }
    double result = values[0];
    for (int i = 1; i < count; ++i) {
        if (result > values[i]) {
            result = values[i];
        }
    }
    return result;
}

double max_of(int count, const double* values) {
    if (count < 1) {
        return 0;
    }
    double result = values[0];
    for (int i = 1; i < count; ++i) {
        if (values[i] > result) {
            result = values[i];
        }
    }
    return result;
}

double mean_of(int count, const double* values) {
    if (count < 1) {
        return 0;
    }
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += values[i];
    }
    return sum / count;
}

double median_of(int count, const double* values) {
    if (count < 1) {
        return 0;
    }
    if (count > MAX_VALUES) {
        count = MAX_VALUES;
    }
    double working[MAX_VALUES];
    double sorted[MAX_VALUES];
    for (int i = 0; i < count; ++i) {
        working[i] = values[i];
    }
    const double largest = max_of(count, working);
    // Each round takes the smallest value left and overwrites it with the maximum, so it cannot be
    // taken ahead of a smaller one. 5, 1, 3 becomes 5, 5, 3 after the first round and yields 1, 3,
    // 5.
    for (int round = 0; round < count; ++round) {
        int smallest = 0;
        for (int i = 1; i < count; ++i) {
            if (working[i] < working[smallest]) {
                smallest = i;
            }
        }
        sorted[round] = working[smallest];
        working[smallest] = largest;
    }
    // An even count gives the lower of the two middle values, not their mean: for 4 the index is
    // 1.
    return sorted[static_cast<int>(std::ceil(count / 2.0)) - 1];
}

} // namespace gmath
