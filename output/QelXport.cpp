/*
 * Keeps one program-wide list of export filters and supplies the base class whose output calls
 * throw until a derived filter overrides them. Joining the list takes an explicit
 * RegisterQelFilter call; constructing or activating a filter does not do it. Leaving it happens
 * on request, on deactivation and on destruction, all through UnRegisterQelFilter. The list holds
 * plain pointers and does not own the filters.
 */
#include "output/QelXport.h"

#include "platform/classes/Published.h"
#include "platform/rtl/RtlExceptions.h"

#include <algorithm>
#include <memory>

namespace qel {

namespace {

// A static inside the function is built on first use, so a registration made during start-up of
// another unit still finds it. The reference lets callers create and drop the list itself.
std::unique_ptr<std::vector<TQelExportFilter*>>& Registry() {
  static std::unique_ptr<std::vector<TQelExportFilter*>> list;
  return list;
}

[[noreturn]] void Abstract() { throw EAbstractError(); }

} // namespace

// The pointer dangles once the last filter leaves, and iterators into the list may be invalidated
// by any change, so ask again instead of keeping it. A list that exists holds at least one filter.
const std::vector<TQelExportFilter*>* ExportFiltersList() { return Registry().get(); }

void RegisterQelFilter(TQelExportFilter* Filter) {
  if (!Filter) return;
  auto& list = Registry();
  if (!list) list = std::make_unique<std::vector<TQelExportFilter*>>();
  // A filter registered twice keeps its first place, so a single removal is enough to take it out.
  if (std::find(list->begin(), list->end(), Filter) == list->end()) list->push_back(Filter);
}

void UnRegisterQelFilter(TQelExportFilter* Filter) {
  auto& list = Registry();
  if (!list) return;
  // A filter that is not in the list leaves it unchanged, which lets Destroy and SetActive call
  // this without checking first.
  list->erase(std::remove(list->begin(), list->end(), Filter), list->end());
  if (list->empty()) list.reset();
}

QEL_DEFINE_CLASS(TQelExportFilter, c) {
  // The declared default agrees with what the constructor sets; change the two together.
  c.Boolean("Active", &TQelExportFilter::Active, &TQelExportFilter::SetActive).Default(true);
  c.String("DisplayName", &TQelExportFilter::DisplayName, &TQelExportFilter::SetDisplayName);
  c.String("FileExtension", &TQelExportFilter::FileExtension, &TQelExportFilter::SetFileExtension);
}

// FActive starts out false in its initializer and becomes true here; the registry is not touched.
TQelExportFilter::TQelExportFilter(TComponent* AOwner) : TComponent(AOwner) { SetActive(true); }

void TQelExportFilter::Destroy() {
  // Done before the inherited teardown, so that the list does not keep a pointer to a filter being
  // destroyed.
  UnRegisterQelFilter(this);
  inherited::Destroy();
}

void TQelExportFilter::SetActive(Boolean Value) {
  FActive = Value;
  // One-way: switching the filter on again does not put it back, and RegisterQelFilter has to be
  // called once more.
  if (!Value) UnRegisterQelFilter(this);
}

// From here on the bodies throw instead of being pure virtual, so a filter can override just the
// calls it handles and still be a concrete class. An override must not call the inherited version,
// which would raise EAbstractError.
void TQelExportFilter::GenerateToFile(TStream&, const QString&, Integer) { Abstract(); }
void TQelExportFilter::GenerateToStream(TStream&, TStream&, Integer) { Abstract(); }
void TQelExportFilter::BeginDoc() { Abstract(); }
void TQelExportFilter::EndDoc() { Abstract(); }
void TQelExportFilter::BeginPage() { Abstract(); }
void TQelExportFilter::EndPage() { Abstract(); }
void TQelExportFilter::SetFont(TFont*) { Abstract(); }
void TQelExportFilter::SetLogFont(TFont*, TQelLogFont&) { Abstract(); }
void TQelExportFilter::SetPen(TPen*) { Abstract(); }
void TQelExportFilter::SetBrush(TBrush*) { Abstract(); }
void TQelExportFilter::SetTextAlign(Word) { Abstract(); }
void TQelExportFilter::Textout(Integer, Integer, const QString&) { Abstract(); }
void TQelExportFilter::MoveTo(Integer, Integer) { Abstract(); }
void TQelExportFilter::LineTo(Integer, Integer) { Abstract(); }
void TQelExportFilter::PTextout(Integer, Integer, const char16_t*, Integer) { Abstract(); }
void TQelExportFilter::ExtTextout(Integer, Integer, Word, RECT&, const char16_t*, Word) { Abstract(); }
void TQelExportFilter::TextRect(RECT&, Integer, Integer, const QString&) { Abstract(); }
void TQelExportFilter::FillRect(RECT&) { Abstract(); }
void TQelExportFilter::Rectangle(Integer, Integer, Integer, Integer) { Abstract(); }
void TQelExportFilter::RoundRect(Integer, Integer, Integer, Integer, Integer, Integer) { Abstract(); }
void TQelExportFilter::Ellipse(Integer, Integer, Integer, Integer) { Abstract(); }
void TQelExportFilter::Draw(Integer, Integer, TGraphic*) { Abstract(); }
void TQelExportFilter::StretchDraw(RECT&, TGraphic*) { Abstract(); }
void TQelExportFilter::DrawBitmap(Integer, Integer, TStream&) { Abstract(); }
void TQelExportFilter::StretchDrawBitmap(RECT&, TStream&) { Abstract(); }
void TQelExportFilter::ShadeRect(RECT&, TQelShadePercent) { Abstract(); }
void TQelExportFilter::SetBkColor(Integer) { Abstract(); }
void TQelExportFilter::TextJustify(RECT&, Integer, Integer, const QString&, Boolean, RECT&) { Abstract(); }
void TQelExportFilter::RtfDraw(RECT&, TStream&, Integer, Integer, Boolean) { Abstract(); }
void TQelExportFilter::DrawCheckBox(RECT&, TQelCheckStyle, TColor, Integer) { Abstract(); }
void TQelExportFilter::DrawShapeType(TQelDrawType, Integer, Integer, Integer, Integer, Integer, Integer, Integer,
                                     Integer) {
  Abstract();
}
// The span carries its own count, so an override needs no separate one as QelPolyDrawType does.
void TQelExportFilter::PolyDrawType(TQelPolyType, std::span<const POINT>) { Abstract(); }
void TQelExportFilter::Print3of9Barcode(Integer, Integer, Integer, Integer, Integer, Integer, Boolean, Boolean,
                                        const QString&) {
  Abstract();
}
void TQelExportFilter::Print2of5Barcode(Integer, Integer, Integer, Integer, Integer, Integer, Boolean, Boolean,
                                        const QString&) {
  Abstract();
}

} // namespace qel
