// SDL 1.2 does not rename main on Linux, so the program's main hands over to
// the entry function itself.
int SDL_main(int argc, char** argv);

int main(int argc, char** argv) {
    return SDL_main(argc, argv);
}
