/*
 * Turns an errno value into a short German phrase with a single switch and falls back to the bare
 * number. The phrases are fragments without a subject, since callers such as make_dirs put the
 * path and a colon in front. errno is never read here, so the caller has to pass it before another
 * system call can change it.
 */
#include "platform/devices/error_text.h"

#include <cerrno>

namespace pc {

std::string error_text(int err) {
    switch (err) {
        case ENOENT:
            return "nicht vorhanden";
        case EACCES:
            return "keine Berechtigung";
        case EPERM:
            return "nicht erlaubt";
        case ENOSPC:
            return "kein Platz mehr auf dem Datenträger";
        case EDQUOT:
            return "Speicherkontingent erschöpft";
        case EROFS:
            return "Dateisystem nur lesbar";
        case EEXIST:
            return "schon vorhanden";
        case ENOTDIR:
            return "kein Ordner";
        case EISDIR:
            return "ein Ordner";
        case ENOTEMPTY:
            return "Ordner nicht leer";
        // An open() with O_NOFOLLOW reports a link in the last place of the path as ELOOP, hence
        // these words.
        case ELOOP:
            return "ein symbolischer Link";
        case ENAMETOOLONG:
            return "Name zu lang";
        case EIO:
            return "Ein-/Ausgabefehler";
        case EBUSY:
            return "belegt";
        // The limit of the process and that of the whole system look the same to a player.
        case EMFILE:
        case ENFILE:
            return "zu viele offene Dateien";
        case ENOMEM:
            return "kein Speicher frei";
        case EFBIG:
            return "Datei zu groß";
        case EXDEV:
            return "auf einem anderen Dateisystem";
        case EAGAIN:
            return "gerade nicht verfügbar";
        case EINVAL:
            return "ungültiges Argument";
        case ENXIO:
            return "kein solches Gerät";
        case ENODEV:
            return "kein solches Gerät";
        case EPIPE:
            return "niemand liest mehr";
        case ETXTBSY:
            return "Programmdatei belegt";
        case ECHILD:
            return "kein Kindprozess";
        case EINTR:
            return "unterbrochen";
        case ENOTTY:
            return "kein Terminal";
        case EBADF:
            return "ungültiger Dateideskriptor";
        case ENOEXEC:
            return "kein ausführbares Programm";
        default:
            break;
    }
    // A value without a case keeps its number, so 5000 gives "Systemfehler 5000".
    return "Systemfehler " + std::to_string(err);
}

}  // namespace pc
