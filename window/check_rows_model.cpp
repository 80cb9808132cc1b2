#include "window/check_rows_model.h"

#include <string>

#include "core/texts.h"

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QColor ResultQColor(core::TCheckResult result) {
  const core::TColour colour = core::ResultColour(result);
  return QColor(colour.Red, colour.Green, colour.Blue);
}

QString ResultText(core::TCheckResult result) {
  return FromUtf8(core::ResultMark(result)) + QLatin1Char(' ') + FromUtf8(core::ResultWord(result));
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
  const auto column = static_cast<core::TCheckColumn>(index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
      return FromUtf8(Table->Cell(static_cast<std::size_t>(index.row()), column));
    case Qt::ForegroundRole:
      if (column == core::TCheckColumn::Result) {
        return ResultQColor(Row(index.row()).Result);
      }
      return {};
    default:
      return {};
  }
}

QVariant TCheckRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return {};
  }
  switch (static_cast<core::TCheckColumn>(section)) {
    case core::TCheckColumn::Result:
      return FromUtf8(core::texts::ResultHeading);
    case core::TCheckColumn::Name:
      return FromUtf8(core::texts::NameHeading);
    case core::TCheckColumn::Reason:
      break;
  }
  return FromUtf8(core::texts::ReasonHeading);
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
