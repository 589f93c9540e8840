// A single coloured pixel that flies off in a random direction, falls and is
// gone after a fixed number of frames.
#pragma once

#include <cstdint>

constexpr uint8_t PARTICLE_LIFE = 10;
constexpr double PARTICLE_GRAVITY = 0.2;
constexpr double PARTICLE_MAX_FALL_SPEED = 10.0;
constexpr int PARTICLE_POOL_SIZE = 100;

// A colour as OpenGL takes it, each component 0 to 1.
struct ParticleColour {
    double red;
    double green;
    double blue;
};

class Particle {
  public:
    Particle();

    // Starts the particle at (x, y) with the given colour, pushed `speed`
    // pixels per frame in a random direction.
    void create(int32_t start_x, int32_t start_y, uint8_t start_red, uint8_t start_green,
                uint8_t start_blue, int32_t speed);
    // One frame: counts the life down, then flies and falls (also in the frame
    // in which the particle dies).
    void move();
    // Draws one point of the particle's colour; needs a GL context.
    void show();
    bool get_destroyed() const { return destroyed; }
    void destroy() { destroyed = true; }

    ParticleColour colour() const;
    double get_x() const { return x; }
    double get_y() const { return y; }
    double get_hspeed() const { return hspeed; }
    double get_vspeed() const { return vspeed; }
    double get_direction() const { return direction; }
    uint8_t get_life() const { return life; }

  private:
    double x = -100;
    double y = -100;
    double hspeed = 0;
    double vspeed = 0;
    double direction = 0;
    bool destroyed = true;
    uint8_t life = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};
