#include "window/check_rows_model.h"

#include <string>

#include "core/texts.h"

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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
  return parent.isValid() ? 0 : static_cast<int>(Rows.size());
}

int TCheckRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TCheckRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) {
    return {};
  }
  const core::TCheckRow& row = Row(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
      switch (index.column()) {
        case ResultColumn:
          return ResultText(row.Result);
        case NameColumn:
          return FromUtf8(row.Name);
        default:
          return FromUtf8(row.Reason);
      }
    case Qt::ForegroundRole:
      if (index.column() == ResultColumn) {
        return ResultQColor(row.Result);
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
  switch (section) {
    case ResultColumn:
      return FromUtf8(core::texts::ResultHeading);
    case NameColumn:
      return FromUtf8(core::texts::NameHeading);
    default:
      return FromUtf8(core::texts::ReasonHeading);
  }
}

void TCheckRowsModel::Clear() {
  beginResetModel();
  Rows.clear();
  endResetModel();
}

void TCheckRowsModel::Append(std::span<const core::TCheckRow> rows) {
  if (rows.empty()) {
    return;
  }
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  Rows.insert(Rows.end(), rows.begin(), rows.end());
  endInsertRows();
}
