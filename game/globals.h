// The game's global objects. They are defined in one translation unit in the
// order sprite, sound, particles, player, exit, dog: the sound's constructor
// opens the audio device before the entry function runs.
#pragma once

#include "EnemyDogClass.h"
#include "GoToRoomClass.h"
#include "ParticleClass.h"
#include "PlayerClass.h"
#include "SoundClass.h"
#include "SpriteClass.h"

extern Sprite mysprite;
extern Sound mysound;
extern Particle myparticle[PARTICLE_POOL_SIZE];
extern Player myplayer;
extern GoToRoom mygotoroom;
extern EnemyDog myenemydog;
