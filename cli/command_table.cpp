/*
 * Holds the fixed table of command-line commands, one entry for each command word, joining the
 * word with its argument synopsis, its help text and the function that runs it. The synopsis and
 * help are plain text shown to the user; each run function takes and checks its own arguments from
 * the list it is given. A change to an option therefore has to be made both in the run function
 * and in the text here.
 */
#include "cli/commands.h"

// Returns a reference to a function-local static list, so the table is built once, on the first
// call, and the same list is shared by every later caller. Callers can read it but cannot change
// it.
const QList<CliCommand>& cliCommands() {
    // Several words reach more code than their own entry shows. "logbook" goes to
    // runLogbookCommand, which hands the call to runHistoryCommand whenever isHistoryCall finds
    // --history, --csv, --stats, --report, --from, --to or --transmitter. There is no separate
    // history entry, so the options listed under "logbook" have to stay in step with
    // isHistoryCall. The braced entries must follow the member order of CliCommand. A run function
    // is given only what follows the command word, and its return value is the command's exit
    // status (the shown ones return 0 on success).
    static const QList<CliCommand> commands{
        {"text", "KEY [--language NAME]", "print the text of a language key", runTextCommand},
        {"ports", "[--json] [--port NAME | --simulate KIND[:FILE]]",
         "list the serial ports, one a line as a person knows it (\"FT232R USB UART (FTDI) \u2014 "
         "/dev/ttyUSB0\"); "
         "--json: one object a line with name, description, manufacturer, product, usbVid, usbPid and serial "
         "where known",
         runPortsCommand},
        {"read",
         "--out FILE [--port NAME | --simulate KIND[:FILE] [--sim-serial TEXT] [--sim-latency MS] "
         "[--sim-fault FAULTS]] [--timeout S] [--trace FILE] [--language NAME]",
         "connect, identify the device and save its programming image to FILE, marked with the device's "
         "kind, "
         "serial number, firmware version and date; a pager's logbook is appended to its log file "
         "(\"logFile\"; "
         "null when it could not be written). A backup or log file that could not be written is a warning on "
         "standard error and in \"warnings\"",
         runReadCommand},
        {"write",
         "--in FILE [--kind KIND] [--other-serial] [--verify] [--port NAME | --simulate KIND[:FILE] "
         "[--sim-*]] [--timeout S] [--trace FILE] [--language NAME]",
         "connect and write FILE to the device: a marked file of the device's kind (of another serial number "
         "only with --other-serial), or a raw image of its size (--kind names the kind of a raw 780-byte "
         "image); "
         "--verify reads it back and compares; nothing is written when the image read first could not be "
         "kept as a "
         "backup",
         runWriteCommand},
        {"backups", "SERIAL", "list the backups kept of a device's images, newest first", runBackupsCommand},
        {"firmware",
         "--in FILE [--port NAME | --simulate KIND[:FILE] [--sim-*] [--sim-firmware FILE]] [--timeout S] "
         "[--language NAME]",
         "connect and send the firmware FILE to the device's boot loader; prints kind, bytes, blocks or "
         "lines, "
         "resends and ms. A text file with a line over 1024 characters or a damaged Intel HEX or S-record "
         "record "
         "is refused; one whose lines are no records of a known format is sent with a warning",
         runFirmwareCommand},
        {"logbook",
         "SERIAL [--history | --csv | --stats] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--transmitter NAME] "
         "[--report FILE.pdf]",
         "print the lines of the log file of the pager with this serial number; --history its stored events "
         "as JSON "
         "lines, --csv as CSV, --stats the answer times as one JSON object, --report a PDF report; the dates "
         "(inclusive) and a transmitter's name or number filter them",
         runLogbookCommand},
        {"settings", "get KEY | set KEY VALUE", "read or store a value of the settings file",
         runSettingsCommand},
        {"decode", "--kind KIND FILE [--serial TEXT] [--language NAME]",
         "print a programming image as one JSON object (a pager without --serial: all 128 entries)",
         runDecodeCommand},
        {"encode", "--kind KIND --base FILE --json EDIT --out NEW [--language NAME]",
         "apply a JSON edit (text or file) to an image and write the encoded image", runEncodeCommand},
        {"diff", "--kind KIND OLD NEW [--language NAME]",
         "list the settings, transmitters and other bytes that differ between two images", runDiffCommand},
        {"serve", "--pty --simulate KIND[:FILE] [--sim-*]",
         "serve a simulated device on a pseudo-terminal and print its name, until the input ends",
         runServeCommand},
        {"report", "--kind KIND FILE --out REPORT.pdf [--serial TEXT] [--language NAME]",
         "write the transmitter list of a receiver or pager image as a PDF document", runReportCommand},
        {"csv",
         "export --kind KIND IMAGE [--out FILE] | import --kind KIND IMAGE CSV --out NEWIMAGE "
         "[--serial TEXT] [--language NAME]",
         "write the transmitter list of a receiver or pager image as CSV (standard output without --out, "
         "control "
         "characters shown as \\xNN), or "
         "take the rows a CSV file names into a copy of the image; a fault names its line and column",
         runCsvCommand},
        {"site",
         "add NAME [--address TEXT] [--contact TEXT] [--notes TEXT] | list | show NAME | attach NAME SERIAL "
         "[--new] [--location TEXT] | locate SERIAL TEXT | transmitters NAME [--language NAME] | apply NAME "
         "--kind "
         "KIND --base IMAGE --out NEW [--serial TEXT] [--language NAME] | report NAME --out FILE.pdf "
         "[--technician TEXT] [--customer TEXT] [--language NAME]",
         "keep the site book: add a site, list the sites as JSON lines, show a site with its devices and the "
         "journal of their reads, backups, writes, restores and firmware updates as one JSON object, put a "
         "device "
         "(by serial number) at a site, moving it from any other, note where it hangs, show the union of the "
         "transmitters of the site's devices (from their latest backups) with their differences as one JSON "
         "object, write a copy of an image with the site's transmitters applied (the change list and the "
         "transmitters that did not fit on standard error), or write the site's handover report as PDF (each "
         "device from its newest backup; the technician and customer given are remembered for the site's "
         "next "
         "report)",
         runSiteCommand},
        {"team", "status | sync",
         "the team database (VEXO_DATABASE or the setting teamDatabase, a postgresql:// URL): status prints "
         "its URL without the password, whether it is reachable, its schema version and what waits here to "
         "be "
         "sent; sync sends what waits and brings what colleagues sent, and prints both. Commands that use "
         "the "
         "site book or the history sync before and after they run; when the server cannot be reached they "
         "work "
         "on this computer's database and warn once",
         runTeamCommand},
    };
    // The reference stays valid until the program ends, because the list is static.
    return commands;
}
