/*
 * Keeps the debug flag, the time of the last stamp and the status list in one static record that
 * the debug functions share. DebugTime works out its two lines and passes them to DebugStatus,
 * which drops them while the flag is off. Otherwise the list is made on first use, and ShowStatus
 * stores the line before telling the registered view.
 */
#include "output/QelDeb.h"

#include "platform/controls/Forms.h"
#include "platform/classes/Published.h"
#include "platform/rtl/RtlDates.h"
#include "platform/rtl/RtlFormatDate.h"


namespace qel {

namespace {

bool FlagFromEnvironment() {
  return qEnvironmentVariable("QELDEBUG").toUpper() == QLatin1String("YES");
}

struct TDebugState {
  Boolean Enabled = FlagFromEnvironment();
  TDateTime LastTime = 0;
  TStatList* List = nullptr;
};

TDebugState& State() {
  // Built on the first call, so QELDEBUG is read then and not at program start.
  static TDebugState state;
  return state;
}

const QString TimeFormat = QStringLiteral("hh:nn:ss:zzz");

} // namespace

QEL_DEFINE_CLASS(TStatList, c) {}

TStatList::TStatList(TComponent* owner) : TComponent(owner) {}

TStatList::~TStatList() {
  // The owner can free the list; forgetting it here keeps QelStatList from returning a dead
  // pointer.
  if (State().List == this) State().List = nullptr;
}

namespace {
TQelStatusView& StatusView() {
  static TQelStatusView view;
  return view;
}
} // namespace

void SetQelStatusView(TQelStatusView view) { StatusView() = std::move(view); }

void TStatList::ShowStatus(const QString& text) {
  FLines << text;
  if (StatusView()) StatusView()(text);
}

void DebugStatus(const QString& S) {
  TDebugState& st = State();
  if (!st.Enabled) return;
  if (!st.List) st.List = NewComponent<TStatList>(Application());
  st.List->ShowStatus(S);
}

void DebugTime(const QString& S) {
  TDebugState& st = State();
  const TDateTime now = Now();
  // Zero means no earlier stamp, so the first elapsed time is now minus now.
  if (st.LastTime == 0) st.LastTime = now;
  const TDateTime elapsed = now - st.LastTime;
  st.LastTime = now;
  DebugStatus(QStringLiteral("   Elapsed: ") + FormatDateTime(TimeFormat, elapsed));
  DebugStatus(FormatDateTime(TimeFormat, now) + QStringLiteral("   ") + S);
}

void ResetTime() { State().LastTime = 0; }

void EnableQelDebug() { State().Enabled = true; }

void DisableQelDebug() { State().Enabled = false; }

Boolean ToggleQelDebug() {
  State().Enabled = !State().Enabled;
  return State().Enabled;
}

Boolean IsDebugEnabled() { return State().Enabled; }

TStatList* QelStatList() { return State().List; }

void QelReadDebugEnvironment() { State().Enabled = FlagFromEnvironment(); }

} // namespace qel
