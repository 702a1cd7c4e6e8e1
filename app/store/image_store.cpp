/*
 * Stores device images as rows of the images table and reads back a device's newest one. keep
 * inserts one row inside a transaction and silently skips an image whose serial, time and CRC are
 * already kept. newest returns the row with the latest time, and of two rows with the same time
 * the one inserted later. Both functions open their own connection to the database at the given
 * path.
 */
#include "store/image_store.h"

#include <QSqlQuery>
#include <QVariant>

namespace imageStore {

void keep(const StoredImage& image, const QString& path) {
    historyStore::Connection connection(path);
    historyStore::Transaction transaction(connection);
    QSqlQuery insert(connection.database());
    // The ON CONFLICT clause matches the table's UNIQUE (serial, taken, crc), so keeping the same
    // image twice adds nothing and is not an error. pending and revision take their column
    // defaults.
    insert.prepare("INSERT INTO images (serial, kind, taken, crc, origin, data)"
                   " VALUES (:serial, :kind, :taken, :crc, :origin, :data)"
                   " ON CONFLICT (serial, taken, crc) DO NOTHING");
    // Trimmed here as newest trims its argument, so " AB12" and "AB12" name one device.
    insert.bindValue(":serial", historyStore::text(image.serial.trimmed()));
    insert.bindValue(":kind", historyStore::text(image.kind));
    insert.bindValue(":taken", historyStore::text(image.taken));
    // Widened so that a CRC above 2^31, such as 0xFFFFFFFF, is bound as 4294967295 into the BIGINT
    // column, not as a negative number.
    insert.bindValue(":crc", static_cast<qint64>(image.crc));
    insert.bindValue(":origin", image.written ? QStringLiteral("written") : QStringLiteral("read"));
    insert.bindValue(":data", image.data);
    historyStore::run(insert, "keeping an image");
    transaction.commit();
}

std::optional<StoredImage> newest(const QString& serial, const QString& path) {
    historyStore::Connection connection(path);
    QSqlQuery query(connection.database());
    // taken is "YYYY-MM-DDTHH:MM:SS", so text order is time order; id breaks ties within one
    // second.
    query.prepare("SELECT serial, kind, taken, crc, origin, data FROM images WHERE serial = :serial"
                  " ORDER BY taken DESC, id DESC LIMIT 1");
    query.bindValue(":serial", historyStore::text(serial.trimmed()));
    historyStore::run(query, "looking up an image");
    if (!query.next()) {
        return std::nullopt;
    }
    // Only the origin text "written" maps back to true; the CRC is narrowed back to 32 bits.
    return StoredImage{query.value(0).toString(),
                       query.value(1).toString(),
                       query.value(2).toString(),
                       static_cast<quint32>(query.value(3).toLongLong()),
                       query.value(4).toString() == QLatin1String("written"),
                       query.value(5).toByteArray()};
}

} // namespace imageStore
