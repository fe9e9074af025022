#pragma once

#include "objects/PriTypes.h"

#include <QPoint>

#include <memory>

class TEditHost;
class TFieldUnit;
class TPriBase;

// The creation tools: each builds its object in the dragged rectangle with the kind's
// defaults, asks for its content where the kind has any, and hands it to AppendCreated,
// which alone puts an object into the page. A kind that fails or is cancelled is simply
// dropped, so the page and the undo step stay exactly as they were. R is in layout px,
// normalised. Each returns whether an object was added to the current page as the one
// selected object, leading the selection.
namespace tool {

bool AddLabel(TEditHost& host, const TRect& r);
bool AddImage(TEditHost& host, const TRect& r);
// A field or portal over the field definitions: without any there is nothing to choose
// from, and message 28 shows instead of the dialog.
bool AddField(TEditHost& host, const TRect& r, const TFieldUnit* fieldUnit);
bool AddPortal(TEditHost& host, const TRect& r, const TFieldUnit* fieldUnit);
bool AddShape(TEditHost& host, const TRect& r, int shape);
bool AddLine(TEditHost& host, const TRect& r, QPoint startPoint, QPoint endPoint);
bool AddQRCode(TEditHost& host, const TRect& r);
// A calendar of the current month with the holidays read, set up in the calendar dialog
// (CalendarTool.cpp).
bool AddCalendar(TEditHost& host, const TRect& r);
// Turned text: the text dialog with the shorter buffer; the text's box stands centred in R.
bool AddEffectLabel(TEditHost& host, const TRect& r);
// A table of `shape` (the tool gives RoundRect, square until its corner is set) with the
// rule counts "SetTableDlg" returns, evenly spaced (TableTool.cpp).
bool AddTable(TEditHost& host, const TRect& r, int shape);

// Puts a complete new object on top of the current page as one step of kind Add, selected
// and leading. False, with the page and the pending step untouched, when there is no page.
bool AppendCreated(TEditHost& host, std::unique_ptr<TPriBase> object);

} // namespace tool
