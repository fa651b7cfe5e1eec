#include "care/care.h"
#include "platform/boot.h"

int main(int argc, char** argv) {
    return pc::run_program(argc, argv, {"nuppel", "Nuppelchen, das Küken zum Pflegen.", true},
                           run_game);
}
