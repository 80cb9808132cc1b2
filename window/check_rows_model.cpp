#include "window/check_rows_model.h"

#include <string>

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QColor ResultQColor(core::TCheckResult result) {
  const core::TColour colour = core::ResultColour(result);
  return QColor(colour.Red, colour.Green, colour.Blue);
}

int TCheckRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Shown;
}

int TCheckRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(core::CheckColumnCount);
}

QVariant TCheckRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) {
    return {};
  }
  const core::TCheckColumnLooks& column =
      core::CheckColumns[static_cast<std::size_t>(index.column())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
      return FromUtf8(Table->Cell(static_cast<std::size_t>(index.row()), column.Id));
    case Qt::ForegroundRole:
      if (column.ResultColoured) {
        return ResultQColor(Table->Result(static_cast<std::size_t>(index.row())));
      }
      return {};
    default:
      return {};
  }
}

QVariant TCheckRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount()) {
    return {};
  }
  return FromUtf8(core::CheckColumns[static_cast<std::size_t>(section)].Heading);
}

void TCheckRowsModel::Show(const core::TCheckTable& table, core::TRowsChange change) {
  const int size = static_cast<int>(table.Size());
  if (change == core::TRowsChange::Appended && Table == &table && size >= Shown) {
    if (size > Shown) {
      beginInsertRows(QModelIndex(), Shown, size - 1);
      Shown = size;
      endInsertRows();
    }
    return;
  }
  beginResetModel();
  Table = &table;
  Shown = size;
  endResetModel();
}
