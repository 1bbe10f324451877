// The tooth-thickness blocks of three sheets: the kind picked in one cell
// names the values in the rows below it, and the parameter row (ball
// diameter, teeth spanned) is styled as in use or crossed out. One table
// holds what each kind means on each sheet; the change handlers of the
// three sheets and the take-over from 歯厚計算 relabel through it.
#pragma once

#include <string>

#include "host/model/model.h"

namespace vel::workbook {

// The sheets that carry a thickness block.
enum class ThicknessBlock {
  NcOutput,        // 調整&NCプログラム出力: kind C11, labels B12:B14, parameter C14
  HobGeneration,   // ホブ創成図: kind C9, labels B10:B12, parameter C12, the OBD button
  ToothThickness,  // 歯厚計算: kind C12, labels B13:B14, parameter C14, the credit footer
};

// The block's sheet, through its document object.
std::shared_ptr<model::Worksheet> thicknessBlockSheet(ThicknessBlock block);
// The block's kind cell on that sheet.
std::shared_ptr<model::Range> thicknessKindCell(ThicknessBlock block);

// Writes the labels below the kind cell, then the parameter row's fill,
// font and diagonal borders, then (ホブ創成図) the OBD button's visibility.
// A text that is none of the four labelled kinds writes nothing and
// answers false. The sheet must be unprotected and events off.
bool relabelThicknessBlock(ThicknessBlock block, const std::string& kind);

// The change events of the three sheets with the changed cells. Each
// relabels its block from its own kind cell when the change meets that
// cell, whatever cell or sheet is active; 歯厚計算's also rewrites the
// sheet's credit footer at every change.
void onNcOutputSheetChange(model::Range& target);
void onHobGenerationSheetChange(model::Range& target);
void onToothThicknessSheetChange(model::Range& target);

}  // namespace vel::workbook
