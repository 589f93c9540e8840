// playthrough LEVEL SCRIPT: plays level 0 or 1 headless from its start on the
// script's steps ("FRAMES HELD PRESSED" a line) and prints where the player
// is after each step. Run from the repository root.
#include "playthrough.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "0" && std::string(argv[1]) != "1")) {
        std::fprintf(stderr, "usage: playthrough 0|1 SCRIPT\n");
        return 2;
    }
    std::ifstream file(argv[2]);
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<playthrough::Step> script;
    std::string error;
    if (!file || !playthrough::parse_script(text.str(), &script, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], file ? error.c_str() : "cannot be read");
        return 2;
    }
    static playthrough::Session session;
    if (!session.start(argv[1][0] == '0' ? 0 : 1)) {
        std::fprintf(stderr, "the level cannot be loaded\n");
        return 1;
    }
    std::printf("frame level     x     y  hspeed  vspeed  state\n");
    for (const playthrough::Step& step : script) {
        session.run(step);
        const playthrough::Snapshot s = session.snapshot();
        const char* state = s.hanging_left    ? "hanging left"
                            : s.hanging_right ? "hanging right"
                            : s.on_ground     ? "on ground"
                                              : "in the air";
        std::printf("%5u %5u %5d %5d %7.2f %7.2f  %s\n", s.frame, s.level, s.x, s.y, s.hspeed,
                    s.vspeed, state);
    }
    return 0;
}
