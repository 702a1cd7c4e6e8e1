/*
 * Parses the site report command line and writes the report. The language option is taken first,
 * then --out and the optional technician and customer fields, which should leave exactly one NAME.
 * An AppError from the writer becomes a CommandFailure carrying the same text.
 */
#include "cli/commands.h"

#include "core/app_error.h"
#include "report/site_report.h"

#include <optional>

namespace {

// Removes "--name VALUE" and gives VALUE (which may be empty), or nothing when the option is absent.
std::optional<QString> takeGivenOption(QStringList& arguments, const QString& name) {
    // Checking contains first keeps an absent option apart from one that is given, so the field
    // stays unset.
    if (!arguments.contains(name)) {
        return std::nullopt;
    }
    return takeOption(arguments, name);
}

} // namespace

int runSiteReportCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    loadLanguageOption(rest);
    const QString out = takeOption(rest, "--out");
    siteReport::Fields fields;
    fields.technician = takeGivenOption(rest, "--technician");
    fields.customer = takeGivenOption(rest, "--customer");
    // All known options are already removed, so a leftover starting with -- is unknown, and
    // anything other than one NAME is refused.
    if (out.isEmpty() || rest.size() != 1 || rest.first().startsWith("--")) {
        throw UsageError("site report needs a NAME and --out FILE");
    }
    try {
        siteReport::write(rest.first(), fields, out);
    } catch (const AppError& error) {
        throw CommandFailure(error.what());
    }
    return 0;
}
