#include "store/team_sync.h"

namespace teamSync {

QString Counts::listed() const {
    return QStringLiteral("nothing");
}

int check(const teamDatabase::Address&) {
    throw Unreachable("not built yet");
}

Report sync(const teamDatabase::Address&, const QString&) {
    throw Unreachable("not built yet");
}

Counts waiting(const QString&) {
    return {};
}

namespace testHooks {
std::function<void()>& betweenBatches() {
    static std::function<void()> hook;
    return hook;
}
} // namespace testHooks

} // namespace teamSync
