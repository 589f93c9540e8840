"""Every picture the programs read, with the layout their drawing code expects.

(file, frame width, frame height, frames, image width, image height)
"""

PICTURES = [
    ("arch_stand_sw.tga", 64, 64, 1, 64, 64),
    ("arch_stand_no_arm.tga", 64, 64, 1, 64, 64),
    ("arch_run_sw.tga", 64, 64, 9, 1024, 64),
    ("arch_run_no_arm.tga", 64, 64, 9, 1024, 64),
    ("arch_jump_sw.tga", 64, 64, 2, 128, 64),
    ("arch_jump_no_arm.tga", 64, 64, 2, 128, 64),
    ("arch_at_sw.tga", 64, 64, 13, 1024, 64),
    ("arch_hang.tga", 64, 64, 10, 1024, 64),
    ("arch_arm_pistol.tga", 20, 6, 1, 32, 32),
    ("arch_head.tga", 16, 16, 1, 16, 16),
    ("pistol_bullet.tga", 8, 8, 1, 8, 8),
    ("dog_idle.tga", 32, 32, 4, 128, 32),
    ("dog_run.tga", 35, 32, 5, 256, 32),
    ("cave_tiles.tga", 16, 16, 64, 1024, 16),
    ("jungle_tiles.tga", 16, 16, 64, 1024, 16),
    ("enemy_dog.tga", 32, 32, 1, 32, 32),
    ("gotoroom.tga", 32, 32, 1, 32, 32),
    ("bitmap_font.tga", 8, 8, 128, 1024, 8),
]

SOUNDS = ["land.wav", "jump.wav", "footstep.wav"]
MUSIC = "jungle1.ogg"
