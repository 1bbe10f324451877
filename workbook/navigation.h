// Moving the user between the workbook's sheets: the navigation menu's
// commands (one per menu button), the hiding of every sheet but the home
// sheet ホブ創成図, and the sheet buttons that open a companion sheet and
// come back from it, open the standard hob profile dialog, redraw the
// reference circles and clear the single-cutter results.
//
// Sheets are looked up in the host application's sheet collection by name,
// or through their registered document objects. Every command looks up all
// the sheets it touches before it changes any of them, so a sheet the
// workbook lacks stops it with the sheets as they were.
#pragma once

namespace vel::workbook {

// The navigation menu's buttons, in the order of the menu.
void openHobGenerationSheet();
void openSingleCutterDiagramSheet();
void openNcOutputSheet();
void openMachiningCoordinatesSheet();
void openMachiningTimeSheet();
void showAllSheets();
void openToolListSheet();
void openChangeHistorySheet();
void openCuttingConditionsSheet();
void openSettingsSheet();
void openToothThicknessSheet();
void openShiftDesignSheet();
void openHobProfileSheet();

// Shows ホブ創成図 and hides the other working, result and helper sheets;
// selects and protects nothing. The database sheet is left alone.
void hideAllButHobGenerationSheet();

// The sheet buttons.
void returnToNcOutputSheet();
void showDeviationSheet();
void showEnlargedViewSheet();
void closeEnlargedViewSheet();
void showMachiningCoordinatesSheet();
void showShiftDesignSheet();
void closeShiftDesignSheet();
// Takes the job's tooth-thickness kind (ホブ創成図 C9) to 歯厚計算 F20, with
// the host's events as they are.
void openToothThicknessSheetWithKind();
// The standard profile dialog for the module and pressure angle in C6 and
// C7 of the active sheet; a text that is no number there fails first.
void openStandardProfileDialog();
void redrawReferenceCircles();
void resetSingleCutterResults();

}  // namespace vel::workbook
