/*
 * A particle gets one random heading at creation; each move then ages it and bends its path
 * downwards, and show draws it as an untextured point.
 */
#include "ParticleClass.h"

#include "gmath.h"

#include <GL/gl.h>

constexpr double FULL_TURN_DEGREES = 360.0;
constexpr double COLOUR_SCALE = 255.0;

Particle::Particle() = default;

void Particle::create(int32_t start_x, int32_t start_y, uint8_t start_red, uint8_t start_green,
                      uint8_t start_blue, int32_t speed) {
    destroyed = false;
    x = start_x;
    y = start_y;
    life = PARTICLE_LIFE;
    red = start_red;
    green = start_green;
    blue = start_blue;
    direction = gmath::random(FULL_TURN_DEGREES);
    hspeed = gmath::lengthdir_x(speed, direction);
    vspeed = gmath::lengthdir_y(speed, direction);
}

void Particle::move() {
    // The floor of 0 applies before the cast, as -1 would wrap to 255. From a life of 10, the
    // tenth move destroys the particle.
    life = static_cast<uint8_t>(gmath::max(2, 0, life - 1));
    if (life == 0) {
        destroyed = true;
    }
    x += hspeed;
    // Gravity comes before the step: from vspeed 0, y grows by 0.2, then 0.4.
    vspeed = gmath::min(2, vspeed + PARTICLE_GRAVITY, PARTICLE_MAX_FALL_SPEED);
    y += vspeed;
}

ParticleColour Particle::colour() const {
    return {red / COLOUR_SCALE, green / COLOUR_SCALE, blue / COLOUR_SCALE};
}

void Particle::show() {
    const ParticleColour shade = colour();
    glDisable(GL_TEXTURE_2D);
    glPointSize(1.0f);
    glBegin(GL_POINTS);
    glColor3d(shade.red, shade.green, shade.blue);
    glVertex2d(x, y);
    // Textured drawing expects white.
    glColor3d(1.0, 1.0, 1.0);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}
