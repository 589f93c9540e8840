// level_check FILE [--level 0|1] [--preview OUT.png] [--resources DIR]
// Reports what in a level file would break the game or the editor; exits 1
// when there are errors, 2 when the file cannot be read or the command is
// wrong. The preview samples the room's tileset from DIR (default
// "resources") and falls back to coloured cells without it.
#include "level_check.h"
#include "tga_image.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Enough lines of one rule to find the fault; the count tells the rest.
constexpr size_t SHOWN_PER_RULE = 12;
const char* const TILESET_FILES[2] = {"cave_tiles.tga", "jungle_tiles.tga"};

int usage() {
    std::fprintf(stderr, "usage: level_check FILE [--level 0|1] [--preview OUT.png] "
                         "[--resources DIR]\n");
    return 2;
}

void print_findings(const level_check::Report& report) {
    std::map<level_check::Rule, size_t> shown;
    for (const level_check::Finding& finding : report.findings) {
        const size_t count = ++shown[finding.rule];
        if (count <= SHOWN_PER_RULE) {
            std::printf("%s: %s\n",
                        finding.severity == level_check::Severity::Error ? "error" : "warning",
                        finding.message.c_str());
        } else if (count == SHOWN_PER_RULE + 1) {
            std::printf("   (more of the same not shown)\n");
        }
    }
}

bool write_preview(const level_check::Report& report, uint32_t level_index,
                   const std::string& resources, const std::string& path) {
    static TGAImg image;
    level_check::Tileset tileset;
    const uint32_t index = report.level.tileset;
    if (index < 2) {
        const std::string tga = resources + "/" + TILESET_FILES[index];
        if (image.Load(tga.c_str()) == TGA_OK && (image.GetBPP() == 24 || image.GetBPP() == 32)) {
            tileset = {image.GetImg(), image.GetWidth(), image.GetHeight(), image.GetBPP() / 8};
        } else {
            std::printf("note: %s not loaded; tiles shown as coloured cells\n", tga.c_str());
        }
    }
    const level_check::Picture picture =
        level_check::draw_preview(report.level, level_index, tileset);
    if (!level_check::write_png(path, picture)) {
        std::fprintf(stderr, "cannot write the preview %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string file_path;
    std::string preview_path;
    std::string resources = "resources";
    uint32_t level_index = level_check::LEVEL_UNKNOWN;
    bool level_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool has_value = i + 1 < argc;
        if (argument == "--level" && has_value) {
            const std::string value = argv[++i];
            if (value != "0" && value != "1") {
                return usage();
            }
            level_index = value == "0" ? 0 : 1;
            level_given = true;
        } else if (argument == "--preview" && has_value) {
            preview_path = argv[++i];
        } else if (argument == "--resources" && has_value) {
            resources = argv[++i];
        } else if (file_path.empty() && argument.rfind("--", 0) != 0) {
            file_path = argument;
        } else {
            return usage();
        }
    }
    if (file_path.empty()) {
        return usage();
    }
    std::ifstream file(file_path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot be read\n", file_path.c_str());
        return 2;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (!level_given) {
        level_index = level_check::level_from_path(file_path);
    }
    const level_check::Report report =
        level_check::check_level(bytes.data(), bytes.size(), level_index);
    print_findings(report);
    std::printf("%s: %zu errors, %zu warnings\n", file_path.c_str(), report.errors(),
                report.warnings());
    if (!preview_path.empty() && report.level.body_complete &&
        !write_preview(report, level_index, resources, preview_path)) {
        return 2;
    }
    return report.errors() == 0 ? 0 : 1;
}
