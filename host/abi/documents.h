// The sheets of the gear machining workbook in its tab order, with the
// document type number under which the host registers each one's document
// object (registerDocumentObject). One table serves the library, which takes
// only these numbers, the stand-in workbook, which is made from it, and the
// generated macro-language module, which registers the sheets by name.
#pragma once

namespace vel::abi {

struct WorkbookSheet {
  const char* name;
  int documentType;  // 0: no document object, reached by name only
};

// The workbook itself (ThisWorkbook).
inline constexpr int kWorkbookDocumentType = 2;

inline constexpr WorkbookSheet kWorkbookSheets[] = {
    {"ホブ創成図", 25},
    {"ｼﾝｸﾞﾙｶｯﾀｰ創成図", 15},
    {"ｼﾝｸﾞﾙｶｯﾀｰ加工座標", 6},
    {"ｼﾝｸﾞﾙｶｯﾀｰ", 14},
    {"拡大確認", 3},
    {"加工時間", 0},
    {"調整&NCプログラム出力", 5},
    {"NCﾌﾟﾛｸﾞﾗﾑ", 0},
    {"変更履歴", 0},
    {"切削速度・送り量の確認", 0},
    {"歯厚計算", 29},
    {"転位設計諸元計算", 28},
    {"ホブ歯形", 27},
    {"設定", 10},
    {"余分な加工長さ", 0},
    {"各ｽﾞﾚ量の計算", 0},
    {"計算結果（ホブ創成図）", 26},
    {"計算結果（ｼﾝｸﾞﾙｶｯﾀｰ歯面）", 7},
    {"計算結果（ｼﾝｸﾞﾙｶｯﾀｰ粗加工）", 8},
    {"サブプロ", 0},
    {"歯スジ加工プログラム (変更)", 0},
    {"歯スジ加工プログラム (最新)", 0},
    {"ユーティリティ", 0},
    {"歯形&ﾊﾞｲｱｽ修正", 0},
    {"計算結果（歯形描画）", 0},
    {"データベース", 33},
};

}  // namespace vel::abi
