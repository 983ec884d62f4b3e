/*
 * Gives fixed numbers to the texts that LoadStr returns, so callers name a text by constant and
 * get a QString back. The numbers fall into blocks with unused values between them, and
 * WmrMsgFirst and WmrMsgLast give only the outer bounds. A number inside those bounds may
 * therefore still name nothing.
 */
#pragma once
// The numbered English messages and captions that the engine, the variables, the dialogs, the
// viewer and the status windows load by number.
#include "platform/rtl/RtlTypes.h"

#include <QString>

namespace qel {

namespace WmrMsg {
// Each number is written out instead of being counted from the one before, so adding or removing a
// name leaves the others as they are. This one equals WmrMsgFirst.
constexpr Integer NoGroupPageDataSource = 56400;
constexpr Integer DeleteGroupOutsideManager = 56401;
constexpr Integer DeleteBandOutsideManager = 56402;
constexpr Integer DeleteReportQuestion = 56403;
constexpr Integer DeleteCaption = 56404;
constexpr Integer PrinterBusy = 56405;
constexpr Integer CouldNotRunReport = 56406;
constexpr Integer Max = 56407;
constexpr Integer Min = 56408;
constexpr Integer CannotDeletePage = 56409;
constexpr Integer CannotDeleteGroupPage = 56410;
constexpr Integer FillInDbField = 56411;
constexpr Integer VariableNotSetUp = 56412;
constexpr Integer CircularVariable = 56413;
constexpr Integer BadDatatype = 56414;
constexpr Integer InvalidTotalVarAccess = 56415;
// A new block starts here: 56416 to 56419 name nothing, and similar gaps precede CurrentPage,
// AbortYes, PageMovement and ViewerCaption.
constexpr Integer Collate = 56420;
constexpr Integer ReportDestination = 56421;
constexpr Integer Range = 56422;
constexpr Integer Destination = 56423;
constexpr Integer Printer = 56424;
constexpr Integer Screen = 56425;
constexpr Integer All = 56426;
constexpr Integer Pages = 56427;
constexpr Integer From = 56428;
constexpr Integer To = 56429;
constexpr Integer Print = 56430;
constexpr Integer Cancel = 56431;
constexpr Integer PrinterSetup = 56432;
constexpr Integer Copies = 56433;
constexpr Integer CurrentPage = 56440;
constexpr Integer PrintingPleaseWait = 56441;
constexpr Integer GeneratingPleaseWait = 56442;
constexpr Integer Page = 56443;
constexpr Integer Abort = 56444;
constexpr Integer PrintStatus = 56445;
constexpr Integer AbortYes = 56450;
constexpr Integer AbortNo = 56451;
constexpr Integer AbortCancel = 56452;
constexpr Integer AbortCaption = 56453;
constexpr Integer PageMovement = 56460;
constexpr Integer GoToPage = 56461;
constexpr Integer Go = 56462;
constexpr Integer GoToCancel = 56463;
constexpr Integer ViewerCaption = 56470;
constexpr Integer MenuFile = 56471;
constexpr Integer MenuOptions = 56472;
constexpr Integer MenuNavigate = 56473;
constexpr Integer MenuOpen = 56474;
constexpr Integer MenuClose = 56475;
constexpr Integer MenuSave = 56476;
constexpr Integer MenuPrinterSetup = 56477;
constexpr Integer MenuPrint = 56478;
constexpr Integer MenuExit = 56479;
constexpr Integer MenuSynchronize = 56480;
constexpr Integer MenuToolbar = 56481;
constexpr Integer MenuTwoPage = 56482;
constexpr Integer NextPage = 56483;
constexpr Integer PreviousPage = 56484;
constexpr Integer FirstPage = 56485;
constexpr Integer LastPage = 56486;
constexpr Integer JumpToPage = 56487;
constexpr Integer ToolbarClose = 56488;
constexpr Integer HintClosePreview = 56489;
constexpr Integer HintSendToPrinter = 56490;
constexpr Integer HintAbortReport = 56491;
constexpr Integer HintZoomToggle = 56492;
constexpr Integer HintJumpToPage = 56493;
} // namespace WmrMsg

// The first and last number of the table.
constexpr Integer WmrMsgFirst = 56400;
// Must stay equal to the highest constant above, now HintJumpToPage; a name added after it needs
// this raised too. The bounds span 56493 - 56400 + 1 = 94 numbers, of which 68 are named.
constexpr Integer WmrMsgLast = 56493;

// The text of a message; empty for a number the table does not hold.
QString LoadStr(Integer ident);

} // namespace qel
