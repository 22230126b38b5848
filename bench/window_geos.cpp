// A double click on a catalogue row to the shown viewer window: a full 640 x 720
// GeoPaint picture and a 30-page GeoWrite document with ten pictures, each opened
// through GeosViewers::openEntry. The baseline of each, measured in the same run, is
// the engine's decoding alone. Runs on the offscreen platform unless another one is
// chosen.

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "geos/GeoPaint.h"
#include "geos/GeoWrite.h"
#include "geos/GeosViewers.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "platform/QtDialogHost.h"
#include "session/Session.h"
#include "support/DiskBuilder.h"
#include "support/GeoWriteBytes.h"
#include "support/ScriptedDialogHost.h"

namespace {

using qv::bench::Clock;
using qv::bench::seconds;
using qv::test::Bytes;
using qv::test::geowrite::operator<<;

// A band of varied bytes, stored as literal runs.
Bytes paintRecord(int band) {
    // Byte i of band b is (i*31 + b*7) mod 256 after the cast, so band 2 begins 14, 45, 76. Each
    // band is 1448 bytes before literalRuns wraps it.
    Bytes raw(1448);
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<std::uint8_t>(i * 31 + static_cast<std::size_t>(band) * 7);
    return qv::test::geowrite::literalRuns(raw);
}

// Builds one page record: a ruler whose left margin cycles 0, 10, 20, 30, 40 over every five
// pages, a font escape with style 0x40 on odd pages and 0 on even ones, then twelve identical
// paragraphs, each ended by byte 13.
Bytes writePage(int page) {
    Bytes b;
    qv::test::geowrite::Ruler r;
    r.left = 10 * (page % 5);
    b << r.escape()
      << qv::test::geowrite::font(1, 12, static_cast<std::uint8_t>(page % 2 ? 0x40 : 0));
    for (int p = 0; p < 12; ++p)
        b << qv::test::geowrite::text(
                 "A paragraph of GeoWrite text that fills a line or two of the "
                 "page, with words of every length.")
          << Bytes{13};
    // Only pages 0-9 get a picture, and page p's picture names record 63 + p, which main fills
    // with a scrap, so pages and scraps pair up one to one.
    if (page < 10)
        b << qv::test::geowrite::picture(20, 80, 63 + page) << Bytes{13};
    return b;
}

// A scrap of 20 cards by 80 rows in colour.
Bytes scrap() {
    // Three header bytes (20, 80, 0), then 1800 data bytes written as pairs of a count of at most
    // 127 and 0x5A: fourteen pairs with count 127 and a last pair with count 22.
    Bytes s{20, 80, 0};
    for (int left = 20 * 90; left > 0; left -= 127)
        s.insert(s.end(), {static_cast<std::uint8_t>(std::min(left, 127)), 0x5A});
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;

    qv::test::TempDir tmp;
    qv::test::DiskBuilder d;
    d.format("BENCH", "QV").geosSignature();
    qv::test::InfoBlockSpec paint;
    paint.structure = 1;
    paint.className = "Paint Image V1.1";
    std::vector<Bytes> bands;
    for (int b = 0; b < 45; ++b)
        bands.push_back(paintRecord(b));
    d.addGeosVlir("PAINT", paint, bands);
    qv::test::InfoBlockSpec write;
    write.structure = 1;
    write.className = "Write Image V2.0";
    // Pages in records 0-29, the pictures beyond the header and footer records.
    std::vector<Bytes> records(73);
    for (int p = 0; p < 30; ++p)
        records[static_cast<std::size_t>(p)] = writePage(p);
    // Records 30-62 stay empty, and the ten scraps fill 63-72, the last of the 73 records.
    for (int s = 0; s < 10; ++s)
        records[static_cast<std::size_t>(63 + s)] = scrap();
    d.addGeosVlir("WRITE", write, records);
    const std::string image = tmp.file("bench.d64");
    d.save(image);

    qv::test::ScriptedDialogHost host;
    qv::Session session(host, qv::IniFile{});
    qv::Listing listing(session.listerOptions(), session.dialogs());
    listing.setGeosSink(&session.catalogue());
    listing.fileList = qv::locateAll({image});
    listing.listFiles(qv::RunKind::Load);
    // The run, with the catalogue as its GEOS sink, must yield exactly the two files. The loop
    // below takes row 0 as the GeoPaint file and row 1 as the GeoWrite file.
    if (session.catalogue().rowCount() != 2) {
        std::fprintf(stderr, "the catalogue has %d rows, not 2\n", session.catalogue().rowCount());
        return 1;
    }
    // A chooser that answers each open, save and folder request with nothing; it is handed to
    // GeosViewers in place of real file dialogs.
    struct NoFiles : qv::app::FileChooser {
        QStringList openFiles(QWidget*, const QString&, const QString&,
                              const std::string&) override {
            return {};
        }
        QString openFile(QWidget*, const QString&, const QString&, const std::string&) override {
            return {};
        }
        std::optional<SaveChoice> saveFile(QWidget*, const QString&, const QString&,
                                           const std::string&, const QString&) override {
            return std::nullopt;
        }
        QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    } chooser;
    QWidget owner;
    qv::app::GeosViewers viewers(session, chooser, &owner);
    const auto& rows = session.catalogue().rows();
    qv::GeosReaderContext context{session.dialogs(), session.listerOptions()};

    for (int row = 0; row < 2; ++row) {
        const qv::GeosDetailEntry& entry = rows[static_cast<std::size_t>(row)];
        // The offset column holds the offset as text, and std::stoi throws if that text does not
        // start with a number.
        const int offset = std::stoi(entry.text(qv::kColOffset));
        double decode = 0, open = 0;
        // Each round times the engine's decoding alone from a to b, then openEntry plus the
        // pending events from b to c. The sums are divided by rounds when printed.
        for (int i = 0; i < rounds; ++i) {
            const Clock::time_point a = Clock::now();
            if (row == 0) {
                qv::GeoPaintView v;
                v.decodeGeoPaint(context, image, entry.text(qv::kColFileName), offset);
            } else {
                qv::GeoWriteView v;
                v.convertGeoWrite(context, image, entry.text(qv::kColFileName),
                                  entry.text(qv::kColOffset), entry.text(qv::kColClass));
            }
            const Clock::time_point b = Clock::now();
            // A row that the viewers fail to open ends the benchmark with exit code 1.
            if (!viewers.openEntry(row))
                return 1;
            // Handling the pending events here puts the work that opening queued inside the b-to-c
            // span.
            QApplication::processEvents();
            const Clock::time_point c = Clock::now();
            decode += seconds(a, b);
            open += seconds(b, c);
        }
        // Averages are 1000 * sum / rounds in milliseconds, and the ratio compares total opening
        // time with total decoding time: 40 ms against 10 ms prints 4.00.
        std::printf("%-32s %8.2f ms   decoding alone %8.2f ms   ratio %.2f\n",
                    row == 0 ? "GeoPaint 640 x 720 to window:" : "GeoWrite 30 pages, 10 pictures:",
                    1000 * open / rounds, 1000 * decode / rounds, open / decode);
    }
    return 0;
}
