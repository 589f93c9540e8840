#include "globals.h"

// Constructed in this order within this file; keep it.
Sprite mysprite;
Sound mysound;
Particle myparticle[PARTICLE_POOL_SIZE];
Player myplayer;
GoToRoom mygotoroom;
EnemyDog myenemydog;
