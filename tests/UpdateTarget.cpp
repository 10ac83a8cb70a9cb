// Stands in for the program in the updater test. Started plainly, it writes marker.txt beside itself: the text of
// payload.txt and its own size, so the test sees which version ran. With --wait it runs until its input closes.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--wait") {
        std::string line;
        while (std::getline(std::cin, line)) { }
        return 0;
    }
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path folder = self.parent_path();
    std::ifstream payload(folder / "payload.txt");
    std::stringstream text;
    text << payload.rdbuf();
    const std::filesystem::path partial = folder / "marker.tmp";
    {
        std::ofstream marker(partial);
        marker << text.str() << '\n' << std::filesystem::file_size(self);
    }
    std::filesystem::rename(partial, folder / "marker.txt");
    return 0;
}
