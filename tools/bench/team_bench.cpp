// Times a team database under twenty technicians at once. Twenty programs (whole vexo-cli runs,
// each with its own documents folder, all naming one throw-away PostgreSQL server) each read ten
// simulated pagers Next Gen. whose logbooks are full (1000 events), in parallel, every read
// syncing before and after as it does for a technician. Then it checks that the server holds
// every event once and each pager's events exactly as its program stored them; times a read's
// 1000 events reaching the server (the sync after a read) against their store in SQLite; and
// times the site report of 200 devices whose images a colleague's computer brought from the
// server. One line per figure; exits 1 when a check fails, 0 with a "skipped" line where
// PostgreSQL or Qt's driver for it is missing.
//
// vexo_team_bench [--cli PATH] [--programs N] [--pagers N]   (PATH: the build's vexo-cli)
#include "core/app_error.h"
#include "device/logbook_history.h"
#include "i18n/i18n_manager.h"
#include "image/logbook.h"
#include "model/choice_maps.h"
#include "report/site_report.h"
#include "report/site_report_content.h"
#include "sim/default_images.h"
#include "store/site_book.h"
#include "store/team_sync.h"
#include "throwaway_postgres.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/resource.h>

namespace {

constexpr int pagerNextCode = 7;
constexpr int transmitterCount = 16; // "PN16...": a pager Next Gen. of 16 transmitters
constexpr int storeRuns = 5;         // reads whose store is timed, for the median
constexpr qint64 runLimitMs = 20 * 60 * 1000;

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

void line(const QString& what, const QString& figure) {
    out() << QString("%1 %2\n").arg(what, -46).arg(figure);
    out().flush();
}

QString ms(double value) {
    return QString("%1 ms").arg(value, 8, 'f', 1);
}

double elapsedMs(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double timed(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return elapsedMs(timer);
}

// Processor time (user and system) of the ended child processes so far, in seconds.
double childrenCpuS() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "PN16B" and two three-digit numbers: 11 characters, as the pager reports its serial number.
QString pagerSerial(int program, int pager) {
    return QString("PN16B%1%2").arg(program, 3, 10, QChar('0')).arg(pager, 3, 10, QChar('0'));
}

// The simulated pager's image with a full logbook: 1000 events, each pager's its own (its
// number shifts the times), in time order a few minutes apart.
QByteArray fullLogbookImage(int pagerNumber) {
    QByteArray image = sim::defaultsForCode(pagerNextCode).image;
    image[logbook::countOffset] = static_cast<char>(logbook::mostLines >> 8);
    image[logbook::countOffset + 1] = static_cast<char>(logbook::mostLines & 0xFF);
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    for (int k = 0; k < logbook::mostLines; ++k) {
        const QDateTime at = start.addSecs((k * 11 + pagerNumber % 7) * 60LL + pagerNumber);
        const int flags = (k % 2 == 0 ? 0x80 : 0x00) | (k % 9); // alarm, then restore; codes 0..8
        const int values[logbook::entrySize] = {
            at.time().hour(),  at.time().minute(), at.time().second(),   at.date().year() % 100,
            at.date().month(), at.date().day(),    k % transmitterCount, flags};
        for (int b = 0; b < logbook::entrySize; ++b) {
            image[logbook::entriesStart + k * logbook::entrySize + b] = static_cast<char>(values[b]);
        }
    }
    return image;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.flush();
}

// An event as both databases keep it, as one comparable text.
QString eventKey(const QByteArray& identity, const QByteArray& raw, int position, const QString& occurred,
                 int transmitter, const QString& name, int code, int alarm, bool lowBattery) {
    return QString("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(QString::fromLatin1(identity.toHex()), QString::fromLatin1(raw.toHex()))
        .arg(position)
        .arg(occurred)
        .arg(transmitter)
        .arg(name)
        .arg(code)
        .arg(alarm)
        .arg(lowBattery ? 1 : 0);
}

QStringList localEvents(const QString& serial, const QString& database) {
    QStringList keys;
    for (const HistoryEvent& event : historyStore::events(serial, database)) {
        keys << eventKey(event.identity, event.raw, event.position, event.occurred, event.transmitter,
                         event.name, event.code, event.alarm ? (*event.alarm ? 1 : 0) : -1, event.lowBattery);
    }
    keys.sort();
    return keys;
}

QStringList serverEvents(teamSync::Server& server, const QString& serial) {
    QSqlQuery query(server.database());
    query.setForwardOnly(true);
    query.prepare("SELECT identity, raw, position, occurred, transmitter, name, code, alarm, low_battery"
                  " FROM events WHERE serial = :serial");
    query.bindValue(":serial", serial);
    server.run(query, "reading a pager's events");
    QStringList keys;
    while (query.next()) {
        keys << eventKey(query.value(0).toByteArray(), query.value(1).toByteArray(), query.value(2).toInt(),
                         query.value(3).toString(), query.value(4).toInt(), query.value(5).toString(),
                         query.value(6).toInt(), query.value(7).isNull() ? -1 : query.value(7).toInt(),
                         query.value(8).toInt() != 0);
    }
    keys.sort();
    return keys;
}

// One technician's computer: a documents folder of its own and the pagers it reads in turn.
struct Program {
    int number = 0;
    QString folder;
    int next = 0; // the pager it reads next
    std::unique_ptr<QProcess> process;
    QElapsedTimer started;
    QStringList problems;

    QString database() const { return folder + "/Vexo/vexo.db"; }
};

struct Options {
    QString cli;
    int programs = 20;
    int pagers = 10;
};

// The whole runs of the programs, all at once; each starts its next read when one ends. Gives
// the time of each read.
std::vector<double> runPrograms(std::vector<Program>& programs, const Options& options, const QString& url,
                                const QString& images) {
    std::vector<double> readMs;
    int running = 0;
    bool stopping = false; // past the limit: no read starts any more
    QEventLoop loop;
    std::function<void(Program&)> startNext = [&](Program& program) {
        const QString serial = pagerSerial(program.number, program.next);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VEXO_DOCUMENTS_DIR", program.folder);
        environment.insert("VEXO_DATABASE", url);
        if (program.process) {
            program.process.release()->deleteLater(); // this may run in its own signal
        }
        program.process = std::make_unique<QProcess>();
        program.process->setProcessEnvironment(environment);
        program.process->setStandardOutputFile(QProcess::nullDevice());
        QObject::connect(program.process.get(), &QProcess::finished, &loop,
                         [&, serial](int code, QProcess::ExitStatus status) {
                             readMs.push_back(elapsedMs(program.started));
                             // --verbose says every step: the last line or the warning is the one
                             const QStringList said =
                                 QString::fromLocal8Bit(program.process->readAllStandardError())
                                     .split('\n', Qt::SkipEmptyParts);
                             const QStringList warned = said.filter("not reachable");
                             if (status != QProcess::NormalExit || code != 0) {
                                 program.problems
                                     << serial + ": the read failed: " + said.value(said.size() - 1);
                             } else if (!warned.isEmpty()) {
                                 program.problems << serial + ": " + warned.first();
                             }
                             if (!stopping && ++program.next < options.pagers) {
                                 startNext(program);
                             } else if (--running == 0) {
                                 loop.quit();
                             }
                         });
        program.started.start();
        program.process->start(options.cli,
                               {"--verbose", "--technician", QString("Technician %1").arg(program.number),
                                "read", "--simulate", "pager-next:" + images + "/" + serial + ".bin",
                                "--sim-serial", serial, "--out", program.folder + "/" + serial + ".bin"});
    };
    for (Program& program : programs) {
        ++running;
        startNext(program);
    }
    QTimer::singleShot(runLimitMs, &loop, [&] {
        stopping = true;
        for (Program& program : programs) {
            if (program.process && program.process->state() != QProcess::NotRunning) {
                program.problems << "still running after the bench's limit";
                program.process->kill();
                program.process->waitForFinished(5000);
            }
        }
        loop.quit();
    });
    loop.exec();
    return readMs;
}

// How many events the programs' own databases hold at the end (what they read, and what the
// syncs brought from the others): the least, the median and the most.
QString heldEvents(const std::vector<Program>& programs, int pagers) {
    std::vector<double> held;
    for (const Program& program : programs) {
        historyStore::Connection local(program.database());
        QSqlQuery count(local.database());
        count.prepare("SELECT COUNT(*) FROM events");
        historyStore::run(count, "counting the events");
        held.push_back(count.next() ? count.value(0).toDouble() : 0);
    }
    const auto [least, most] = std::minmax_element(held.begin(), held.end());
    return QString("%1 / %2 / %3  (least / median / most; each read %4 itself)")
        .arg(*least, 0, 'f', 0)
        .arg(median(held), 0, 'f', 0)
        .arg(*most, 0, 'f', 0)
        .arg(pagers * logbook::mostLines);
}

// Every event stored once, and each pager's as its program stored it. Prints the checks; whether
// they all held.
bool checkEvents(const teamDatabase::Address& address, const std::vector<Program>& programs,
                 const Options& options) {
    teamSync::Server server(address);
    QSqlQuery count(server.database());
    count.prepare("SELECT COUNT(*), COUNT(DISTINCT (serial, identity)) FROM events");
    server.run(count, "counting the events");
    count.next();
    const qint64 expected = qint64(options.programs) * options.pagers * logbook::mostLines;
    const qint64 stored = count.value(0).toLongLong();
    const qint64 distinct = count.value(1).toLongLong();
    bool ok = stored == expected && distinct == expected;
    line("events on the server / distinct / expected",
         QString("%1 / %2 / %3  %4").arg(stored).arg(distinct).arg(expected).arg(ok ? "ok" : "WRONG"));
    int same = 0;
    int pagers = 0;
    for (const Program& program : programs) {
        for (int pager = 0; pager < options.pagers; ++pager) {
            const QString serial = pagerSerial(program.number, pager);
            const QStringList local = localEvents(serial, program.database());
            const QStringList shared = serverEvents(server, serial);
            ++pagers;
            if (local == shared && local.size() == logbook::mostLines) {
                ++same;
            } else {
                std::fprintf(stderr, "%s: %d events here, %d on the server, %s\n", qPrintable(serial),
                             int(local.size()), int(shared.size()), local == shared ? "equal" : "different");
            }
        }
    }
    line("pagers whose server events equal the local ones",
         QString("%1 of %2  %3").arg(same).arg(pagers).arg(same == pagers ? "ok" : "WRONG"));
    return ok && same == pagers;
}

// A colleague's computer joining: the first sync brings everything; then reads of pagers no one
// read before, each one's events stored here and sent by the sync after it.
void timeStores(const teamDatabase::Address& address, const QString& database, int programs) {
    teamSync::Report first;
    const double joinMs = timed([&] { first = teamSync::sync(address, database); });
    line("a new computer's first sync (brings all)",
         ms(joinMs) + QString("  (%1)").arg(first.received.listed()));
    std::vector<double> sqliteMs;
    std::vector<double> serverMs;
    for (int run = 0; run < storeRuns; ++run) {
        const QString serial = pagerSerial(programs + 1, run);
        const std::vector<HistoryEvent> events =
            logbookHistory::eventsOfImage(fullLogbookImage(900 + run), transmitterCount);
        int added = 0;
        sqliteMs.push_back(timed([&] { added = historyStore::addEvents(serial, events, database); }));
        teamSync::Report report;
        serverMs.push_back(timed([&] { report = teamSync::sync(address, database); }));
        if (added != logbook::mostLines || report.sent.events != logbook::mostLines) {
            std::fprintf(stderr, "store of %s: %d added, %d sent\n", qPrintable(serial), added,
                         report.sent.events);
        }
    }
    const double sqlite = median(sqliteMs);
    const double server = median(serverMs);
    line("a read's 1000 events into SQLite", ms(sqlite) + "  (median of 5)");
    line("the same to the server (the sync after it)",
         ms(server) + QString("  (median of 5; %1 times SQLite's)").arg(server / sqlite, 0, 'f', 1));
}

// The site report of 200 devices on the colleague's computer, whose images all came from the
// server: built here, and as a whole vexo-cli run (its syncs included).
bool timeSiteReport(const Options& options, const std::vector<Program>& programs, const QString& database,
                    const QString& url, const QString& folder) {
    const QString site = "Bench Home";
    siteBook::addSite({site, "1 Bench Road", "Night nurse", ""}, database);
    int devices = 0;
    for (const Program& program : programs) {
        for (int pager = 0; pager < options.pagers; ++pager) {
            siteBook::attach(site, pagerSerial(program.number, pager), siteBook::NewDevice::refused,
                             database);
            ++devices;
        }
    }
    QByteArray pdf;
    std::vector<double> buildMs;
    for (int run = 0; run < 3; ++run) {
        buildMs.push_back(timed([&] {
            pdf = siteReport::pdf(site, {QString("Bench"), QString("Bench")}, QDate::currentDate(), database);
        }));
    }
    // Every device's section from its image: none says that no image was read yet.
    const siteReport::Content content =
        siteReport::content(site, std::nullopt, std::nullopt, QDate::currentDate(), database);
    const auto fromImage = [](const siteReport::DeviceSection& section) { return section.notice.isEmpty(); };
    const int withImage =
        static_cast<int>(std::count_if(content.devices.begin(), content.devices.end(), fromImage));
    const bool fromImages = withImage == devices && !pdf.isEmpty();
    const qsizetype pages = pdf.count("/Type /Page\n"); // Qt's writer: one such object a page
    line(QString("site report, %1 devices (built here)").arg(devices),
         ms(median(buildMs)) + QString("  (median of 3; %1 from their image, %2 pages, %3 bytes)  %4")
                                   .arg(withImage)
                                   .arg(pages)
                                   .arg(pdf.size())
                                   .arg(fromImages ? "ok" : "WRONG"));

    QProcess report;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VEXO_DOCUMENTS_DIR", folder);
    environment.insert("VEXO_DATABASE", url);
    report.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    report.start(options.cli, {"site", "report", site, "--out", folder + "/site.pdf"});
    const bool done = report.waitForFinished(300000) && report.exitStatus() == QProcess::NormalExit &&
                      report.exitCode() == 0;
    line(QString("site report, %1 devices (vexo-cli run)").arg(devices),
         done ? ms(elapsedMs(timer)) + "  (whole run, its syncs included)"
              : "FAILED: " + QString::fromLocal8Bit(report.readAllStandardError()).trimmed());
    return fromImages && done;
}

std::optional<Options> parseOptions(const QStringList& arguments) {
    Options options;
    options.cli = QCoreApplication::applicationDirPath() + "/../cli/vexo-cli";
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        bool ok = true;
        if (arguments[i] == "--cli") {
            options.cli = arguments[i + 1];
        } else if (arguments[i] == "--programs") {
            options.programs = arguments[i + 1].toInt(&ok);
        } else if (arguments[i] == "--pagers") {
            options.pagers = arguments[i + 1].toInt(&ok);
        } else {
            ok = false;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    if (arguments.size() % 2 == 0 || options.programs < 1 || options.programs > 999 || options.pagers < 1 ||
        options.pagers > 899 || !QFileInfo(options.cli).isExecutable()) {
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the report measures its texts on a screen's fonts
    }
    QGuiApplication application(argc, argv);
    const std::optional<Options> options = parseOptions(application.arguments());
    if (!options) {
        std::fprintf(stderr, "usage: vexo_team_bench [--cli PATH] [--programs N] [--pagers N]\n"
                             "(PATH: an executable vexo-cli; N from 1)\n");
        return 2;
    }
    QTemporaryDir work;
    const QString colleague = work.path() + "/colleague";
    QDir().mkpath(colleague + "/Vexo");
    qputenv("VEXO_DOCUMENTS_DIR", colleague.toUtf8());
    qunsetenv("VEXO_DATABASE");
    I18Manager().readFileContent("English");
    initializeData();

    if (!QSqlDatabase::isDriverAvailable("QPSQL")) {
        line("team database bench", "skipped: Qt's PostgreSQL driver is missing (scripts/setup)");
        return 0;
    }
    ThrowAwayPostgres postgres;
    if (!postgres.available()) {
        line("team database bench", "skipped: " + postgres.whyNot());
        return 0;
    }
    const QString url = postgres.url();
    const teamDatabase::Address address = teamDatabase::parseUrl(url);

    const QString images = work.path() + "/images";
    QDir().mkpath(images);
    std::vector<Program> programs(static_cast<size_t>(options->programs));
    for (int n = 0; n < options->programs; ++n) {
        Program& program = programs[static_cast<size_t>(n)];
        program.number = n + 1;
        program.folder = work.path() + QString("/program-%1").arg(program.number);
        QDir().mkpath(program.folder);
        for (int pager = 0; pager < options->pagers; ++pager) {
            const QString serial = pagerSerial(program.number, pager);
            if (!writeFile(images + "/" + serial + ".bin", fullLogbookImage(n * options->pagers + pager))) {
                std::fprintf(stderr, "cannot write the pager images in %s\n", qPrintable(images));
                return 1;
            }
        }
    }

    bool ok = true;
    try {
        teamSync::check(address); // the schema made once, before the programs race for it
        QElapsedTimer all;
        all.start();
        const double cpuBefore = childrenCpuS();
        const std::vector<double> readMs = runPrograms(programs, *options, url, images);
        const double wallMs = elapsedMs(all);
        const int reads = options->programs * options->pagers;
        line(QString("%1 programs x %2 reads of 1000 events").arg(options->programs).arg(options->pagers),
             QString("%1 s wall  (%2 events a second; the programs' processor time %3 s)")
                 .arg(wallMs / 1000, 6, 'f', 1)
                 .arg(qint64(reads) * logbook::mostLines * 1000 / wallMs, 0, 'f', 0)
                 .arg(childrenCpuS() - cpuBefore, 0, 'f', 0));
        line("one whole read, two syncs included", ms(median(readMs)) + "  (median under that load)");
        line("events a computer holds at the end", heldEvents(programs, options->pagers));
        for (const Program& program : programs) {
            for (const QString& problem : program.problems) {
                std::fprintf(stderr, "program %d: %s\n", program.number, qPrintable(problem));
                ok = false;
            }
        }
        ok = checkEvents(address, programs, *options) && ok;
        const QString database = colleague + "/Vexo/vexo.db";
        timeStores(address, database, options->programs);
        ok = timeSiteReport(*options, programs, database, url, colleague) && ok;
    } catch (const AppError& error) {
        std::fprintf(stderr, "team database bench: %s\n", error.what());
        ok = false;
    }
    return ok ? 0 : 1;
}
