// The sheets of the gear machining workbook in its tab order, each with its
// name and the document type number under which the host registers its
// document object (registerDocumentObject). One table serves the
// subsystems, the entries, which take only these numbers, the stand-in
// workbook, which is made from it, and the generated macro-language module,
// which registers the sheets by name.
#pragma once

namespace vel::model {

struct WorkbookSheet {
  const char* name;
  int documentType;  // 0: no document object, reached by name only
};

// The workbook itself (ThisWorkbook).
inline constexpr int kWorkbookDocumentType = 2;

// Each sheet by its name and document type, written once here.
namespace sheet {
inline constexpr WorkbookSheet kHobGeneration{"ホブ創成図", 25};
inline constexpr WorkbookSheet kSingleCutterDiagram{"ｼﾝｸﾞﾙｶｯﾀｰ創成図", 15};
inline constexpr WorkbookSheet kMachiningCoordinates{"ｼﾝｸﾞﾙｶｯﾀｰ加工座標", 6};
inline constexpr WorkbookSheet kToolList{"ｼﾝｸﾞﾙｶｯﾀｰ", 14};
inline constexpr WorkbookSheet kZoomCheck{"拡大確認", 3};
inline constexpr WorkbookSheet kMachiningTime{"加工時間", 0};
inline constexpr WorkbookSheet kNcOutput{"調整&NCプログラム出力", 5};
inline constexpr WorkbookSheet kNcProgram{"NCﾌﾟﾛｸﾞﾗﾑ", 0};
inline constexpr WorkbookSheet kChangeHistory{"変更履歴", 0};
inline constexpr WorkbookSheet kCuttingSpeedCheck{"切削速度・送り量の確認", 0};
inline constexpr WorkbookSheet kToothThickness{"歯厚計算", 29};
inline constexpr WorkbookSheet kShiftDesign{"転位設計諸元計算", 28};
inline constexpr WorkbookSheet kHobProfile{"ホブ歯形", 27};
inline constexpr WorkbookSheet kSettings{"設定", 10};
inline constexpr WorkbookSheet kExtraCuttingLength{"余分な加工長さ", 0};
inline constexpr WorkbookSheet kDeviations{"各ｽﾞﾚ量の計算", 0};
inline constexpr WorkbookSheet kHobResults{"計算結果（ホブ創成図）", 26};
inline constexpr WorkbookSheet kToothChart{"計算結果（ｼﾝｸﾞﾙｶｯﾀｰ歯面）", 7};
inline constexpr WorkbookSheet kRoughChart{"計算結果（ｼﾝｸﾞﾙｶｯﾀｰ粗加工）", 8};
inline constexpr WorkbookSheet kSubprogram{"サブプロ", 0};
inline constexpr WorkbookSheet kLeadProgramChanged{"歯スジ加工プログラム (変更)", 0};
inline constexpr WorkbookSheet kLeadProgramLatest{"歯スジ加工プログラム (最新)", 0};
inline constexpr WorkbookSheet kUtility{"ユーティリティ", 0};
inline constexpr WorkbookSheet kProfileCorrection{"歯形&ﾊﾞｲｱｽ修正", 0};
inline constexpr WorkbookSheet kProfileDrawing{"計算結果（歯形描画）", 0};
inline constexpr WorkbookSheet kDatabase{"データベース", 33};
}  // namespace sheet

inline constexpr WorkbookSheet kWorkbookSheets[] = {
    sheet::kHobGeneration,
    sheet::kSingleCutterDiagram,
    sheet::kMachiningCoordinates,
    sheet::kToolList,
    sheet::kZoomCheck,
    sheet::kMachiningTime,
    sheet::kNcOutput,
    sheet::kNcProgram,
    sheet::kChangeHistory,
    sheet::kCuttingSpeedCheck,
    sheet::kToothThickness,
    sheet::kShiftDesign,
    sheet::kHobProfile,
    sheet::kSettings,
    sheet::kExtraCuttingLength,
    sheet::kDeviations,
    sheet::kHobResults,
    sheet::kToothChart,
    sheet::kRoughChart,
    sheet::kSubprogram,
    sheet::kLeadProgramChanged,
    sheet::kLeadProgramLatest,
    sheet::kUtility,
    sheet::kProfileCorrection,
    sheet::kProfileDrawing,
    sheet::kDatabase,
};

}  // namespace vel::model
