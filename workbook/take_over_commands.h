// The button macros that carry values from one sheet to another: the
// thickness specification of ホブ創成図 into 調整&NCプログラム出力, the gear data
// of 転位設計諸元計算 and the recommended hob data into ホブ創成図, the hob data
// into ホブ歯形, and the result of 歯厚計算 back into ホブ創成図.
//
// Except applyThicknessToHobGeneration they write with the host's events as
// they are, so the written sheet's change handler runs inside each write.
#pragma once

namespace vel::workbook {

// 調整&NCプログラム出力 C11:C14 := ホブ創成図 C9, C10, C10, C12, unconverted.
void takeThicknessSpecFromHobGeneration();
// ホブ創成図 C6:C8 := 転位設計諸元計算 C13, C12, C14 (all read as numbers
// before the first write); hides 転位設計諸元計算 and ends on ホブ創成図 A1.
void takeGearDataFromShiftDesignSheet();
// ホブ創成図 C19:C22 from the recommended F19:F22, the tip radius at most
// 0.3 times the module and cut to four decimals; no chamfer, no protuberance.
void takeRecommendedHobData();
// ホブ歯形 D5:D17 := ホブ創成図 C6, C7, C19..C29; then shows ホブ歯形.
void transferHobToProfileSheet();
// The kind of 歯厚計算 F20 and its value into ホブ創成図 C9:C12 with the block
// relabelled, events off and calculation manual meanwhile. Calculation and
// events are back on also when the command fails.
void applyThicknessToHobGeneration();
// Rewrites 歯厚計算's footer, then back to ホブ創成図 with 歯厚計算 hidden.
void returnToHobGenerationSheet();

}  // namespace vel::workbook
