#include "care/saving.h"

void renew_saved_moment(PetState& p, const RunValues& r) {
    if (!is_set(r.keep_saved_time)) p.saved_time = time_text();
    p.saved_date = date_text();
}

bool store_root_copy(const PetState& p, const RunValues& r, bool home_written) {
    if (home_written) return run_command("copy nuppel.npl " + r.root_path);
    return write_file(r.root_path + "nuppel.npl", record_file(p, r.save_count));
}

void report_unsaved(bool home_written, bool root_written, const std::string& root_path) {
    if (home_written && root_written) return;
    std::string where;
    if (!home_written) where = "nuppel.npl";
    if (!root_written) where += (where.empty() ? "" : " und ") + root_path + "nuppel.npl";
    report_problem("Der Stand des Nuppelchens konnte nicht gespeichert werden: " + where);
}

bool save_record(const PetState& live, RunValues& r) {
    PetState p = live;
    renew_saved_moment(p, r);
    ++r.save_count;
    bool home = write_file("nuppel.npl", record_file(p, r.save_count));
    // Written, not copied: a failing copy command prints its complaint on
    // the screen, over the room, where the end of a run has wiped it first.
    bool root = write_file(r.root_path + "nuppel.npl", record_file(p, r.save_count));
    report_unsaved(home, root, r.root_path);
    return home && root;
}
