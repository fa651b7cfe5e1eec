#include "care/care.h"
#include "care/kept_records.h"
#include "care/status.h"
#include "platform/boot.h"

int main(int argc, char** argv) {
    pc::ProgramInfo info;
    info.name = "nuppel";
    info.description = "Nuppelchen, das Küken zum Pflegen.";
    info.one_at_a_time = true;
    info.list_kept = list_kept_records;
    info.restore_kept = restore_kept_record;
    info.status = pet_status;
    return pc::run_program(argc, argv, info, run_game);
}
