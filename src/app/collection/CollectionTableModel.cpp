#include "collection/CollectionTableModel.h"

#include "platform/QtText.h"

namespace qv::app {

CollectionTableModel::CollectionTableModel(Kind kind, QObject* parent)
    : QAbstractTableModel(parent), kind_(kind) {
    switch (kind) {
        case Kind::Hits:
            headers_ = {QStringLiteral("Image"), QStringLiteral("Entry"),
                        QStringLiteral("Found in")};
            lineColumn_ = 1;
            break;
        case Kind::Images:
            headers_ = {QStringLiteral("Group"), QStringLiteral("Files"), QStringLiteral("Hash"),
                        QStringLiteral("Image")};
            firstNumberColumn_ = 0;
            lastNumberColumn_ = 1;
            break;
        case Kind::Files:
            headers_ = {QStringLiteral("Group"),  QStringLiteral("Bytes"), QStringLiteral("Blocks"),
                        QStringLiteral("Images"), QStringLiteral("Image"), QStringLiteral("Entry")};
            lineColumn_ = 5;
            firstNumberColumn_ = 0;
            lastNumberColumn_ = 3;
            break;
        case Kind::Dats:
            headers_ = {QStringLiteral("Files"),   QStringLiteral("Have"),
                        QStringLiteral("Missing"), QStringLiteral("Bad"),
                        QStringLiteral("Version"), QStringLiteral("List")};
            firstNumberColumn_ = 0;
            lastNumberColumn_ = 3;
            break;
        case Kind::DatFiles:
            headers_ = {QStringLiteral("Status"),    QStringLiteral("Name in the list"),
                        QStringLiteral("Name here"), QStringLiteral("Bytes"),
                        QStringLiteral("CRC"),       QStringLiteral("Where"),
                        QStringLiteral("Game"),      QStringLiteral("List")};
            firstNumberColumn_ = 3;
            lastNumberColumn_ = 3;
            break;
    }
}

void CollectionTableModel::setDats(const std::vector<DatCounts>& dats) {
    beginResetModel();
    rows_.clear();
    for (const DatCounts& d : dats) {
        rows_.push_back(
            {{QString::number(d.dat.roms), QString::number(d.have), QString::number(d.missing),
              QString::number(d.bad), qs(d.dat.version), qs(d.dat.name)},
             {}});
    }
    endResetModel();
}

void CollectionTableModel::setDatFiles(const DatReport& report, DatPart part) {
    beginResetModel();
    rows_.clear();
    const auto where = [](const DatPlace& p) {
        return p.entry < 0 ? qs(p.path)
                           : QStringLiteral("%1 (file %2)").arg(qs(p.path)).arg(p.entry);
    };
    const auto places = [&](const std::vector<DatItem>& items, const QString& status) {
        for (const DatItem& i : items) {
            for (const DatPlace& p : i.places) {
                const QString shown =
                    p.renamed ? status + QStringLiteral(", named otherwise") : status;
                rows_.push_back({{shown, qs(i.name), qs(p.name), QString::number(i.size), qs(p.crc),
                                  where(p), qs(i.game), qs(i.dat)},
                                 qs(p.path)});
            }
        }
    };
    switch (part) {
        case DatPart::Have:
            places(report.have, QStringLiteral("have"));
            break;
        case DatPart::Bad:
            places(report.bad, QStringLiteral("bad"));
            break;
        case DatPart::Missing:
            for (const DatItem& i : report.missing) {
                rows_.push_back({{QStringLiteral("missing"),
                                  qs(i.name),
                                  {},
                                  QString::number(i.size),
                                  qs(i.crc),
                                  {},
                                  qs(i.game),
                                  qs(i.dat)},
                                 {}});
            }
            break;
        case DatPart::Unknown:
            for (const UnknownFile& u : report.unknown) {
                const QString name = qs(u.path).section(QLatin1Char('/'), -1);
                rows_.push_back({{QStringLiteral("unknown"),
                                  {},
                                  name,
                                  QString::number(u.size),
                                  qs(u.crc),
                                  qs(u.path),
                                  {},
                                  {}},
                                 qs(u.path)});
            }
            break;
    }
    endResetModel();
}

void CollectionTableModel::setHits(const std::vector<SearchHit>& hits) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(hits.size());
    for (const SearchHit& h : hits)
        rows_.push_back({{qs(h.path), qs(h.line), qs(h.field)}, qs(h.path)});
    endResetModel();
}

void CollectionTableModel::setImages(const std::vector<ImageGroup>& groups) {
    beginResetModel();
    rows_.clear();
    int n = 0;
    for (const ImageGroup& g : groups) {
        ++n;
        for (const std::string& p : g.paths) {
            rows_.push_back(
                {{QString::number(n), QString::number(g.entries), qs(g.hash), qs(p)}, qs(p)});
        }
    }
    endResetModel();
}

void CollectionTableModel::setFiles(const std::vector<FileGroup>& groups) {
    beginResetModel();
    rows_.clear();
    int n = 0;
    for (const FileGroup& g : groups) {
        ++n;
        for (const FileCopy& c : g.copies) {
            rows_.push_back(
                {{QString::number(n), QString::number(g.length), QString::number(g.blocks),
                  QString::number(g.images), qs(c.path), qs(c.line)},
                 qs(c.path)});
        }
    }
    endResetModel();
}

void CollectionTableModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

QString CollectionTableModel::path(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row].path : QString();
}

int CollectionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CollectionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant CollectionTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()))
        return {};
    const Row& r = rows_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            return r.cells.value(index.column());
        case Qt::ToolTipRole:
            return index.column() == lineColumn_ ? QVariant()
                                                 : QVariant(r.cells.value(index.column()));
        case Qt::FontRole:
            return index.column() == lineColumn_ ? QVariant(lineFont_) : QVariant();
        case Qt::TextAlignmentRole:
            if (index.column() >= firstNumberColumn_ && index.column() <= lastNumberColumn_)
                return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
    }
}

QVariant CollectionTableModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return headers_.value(section);
    return section + 1;
}

}  // namespace qv::app
