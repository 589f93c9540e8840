// Numeric helpers shared by both programs: directions, distances, random
// numbers and small statistics. Everything works in doubles.
//
// The names abs, log2, min, max and random would collide with the C and C++
// libraries, so the whole set lives in namespace gmath.
#pragma once

#include <cstdint>

namespace gmath {

constexpr double pi = 3.141592653589793;

// r / 32767 * x with r uniform in 0..32767 from the runtime generator.
double random(double x);
// Seeds the runtime generator behind random().
void seed_random(unsigned seed);
// Replaces the generator behind random() (tests use it to force 32767);
// nullptr restores the runtime generator.
void set_random_source(int (*source)());

double abs(double x);
int32_t sign(double x);
double frac(double x);
double sqr(double x);
double power(double base, double exponent);
double ln(double x);
double log2(double x);
double logn(double n, double x);
double arcsin(double x);
double arccos(double x);
double arctan(double x);
double arctan2(double y, double x);
double degtorad(double degrees);
double radtodeg(double radians);

double point_distance(double x1, double y1, double x2, double y2);
// Radians 0..2pi, pi/2 pointing down the screen (+y). Equal points give 0.
double point_direction(double x1, double y1, double x2, double y2);
// As point_direction with the y difference negated: pi/2 points up the screen.
double point_direction2(double x1, double y1, double x2, double y2);
double lengthdir_x(double length, double direction_degrees);
double lengthdir_y(double length, double direction_degrees);
// Unsigned smaller angle between a and b for angles within one turn.
double angle_diff(double a, double b);

// The count-first helpers work on an array of values; count is clamped to
// the number of values actually given, so a wrong count never reads past them.
double choose_of(int count, const double* values);
double min_of(int count, const double* values);
double max_of(int count, const double* values);
double mean_of(int count, const double* values);
double median_of(int count, const double* values);

// Count-first variadic forms, e.g. min(2, a, b). Every value is converted to
// double here, so an integer argument is never misread.
template <typename... Values>
double apply_counted(double (*helper)(int, const double*), int8_t count, Values... values) {
    const double list[] = {static_cast<double>(values)...};
    const int given = static_cast<int>(sizeof...(values));
    return helper(count < given ? count : given, list);
}
template <typename... Values> double choose(int8_t count, Values... values) {
    return apply_counted(choose_of, count, values...);
}
template <typename... Values> double min(int8_t count, Values... values) {
    return apply_counted(min_of, count, values...);
}
template <typename... Values> double max(int8_t count, Values... values) {
    return apply_counted(max_of, count, values...);
}
template <typename... Values> double mean(int8_t count, Values... values) {
    return apply_counted(mean_of, count, values...);
}
template <typename... Values> double median(int8_t count, Values... values) {
    return apply_counted(median_of, count, values...);
}

} // namespace gmath
