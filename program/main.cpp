// Tovano: a desktop mail client.
//
// The application shell (event loop, windows, menus) is not built yet, so the
// program can only say so.  Once the shell stands, main() hands over to it.
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tovano 0.1\n");
        return 0;
    }
    std::printf("tovano 0.1: the program is built, but its windows are not yet; "
                "only the libraries and their tests run.\n");
    return 0;
}
