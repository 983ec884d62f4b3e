#include "platform/classes/Messages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <deque>

namespace qel {

namespace {

struct Posted {
  quint64 Target;
  TMessage Message;
};

struct Queue {
  std::deque<Posted> Items;
  // The application object a drain waits in; cleared by Qt when that object goes, so that a
  // drain lost with it is scheduled again in the next one.
  QPointer<QCoreApplication> DrainScheduledOn;
};

Queue& TheQueue() {
  static Queue* q = new Queue;
  return *q;
}

void ScheduleDrain() {
  Queue& q = TheQueue();
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || q.DrainScheduledOn == app) return;
  q.DrainScheduledOn = app;
  QMetaObject::invokeMethod(
      app,
      [] {
        TheQueue().DrainScheduledOn.clear();
        try {
          ProcessPostedMessages();
        } catch (...) {
          // Nothing may leave through the event loop.
          HandleComponentException(nullptr);
        }
      },
      Qt::QueuedConnection);
}

} // namespace

LRESULT SendMessage(TComponent* target, Cardinal msg, WPARAM wParam, LPARAM lParam) {
  if (!target) return 0;
  // Like a window procedure, the receiver keeps its failures: the sender may sit in an event
  // handler of the Qt loop. Perform is the unguarded call.
  TMessage m{msg, wParam, lParam, 0};
  try {
    target->Dispatch(m);
  } catch (...) {
    HandleComponentException(target);
  }
  return m.Result;
}

bool PostMessage(TComponent* target, Cardinal msg, WPARAM wParam, LPARAM lParam) {
  if (!target || target->InState(csDestroying)) return false;
  TheQueue().Items.push_back({target->ComponentHandle(), TMessage{msg, wParam, lParam, 0}});
  ScheduleDrain();
  return true;
}

Integer ProcessPostedMessages() {
  constexpr Integer Bound = 100000;
  Queue& q = TheQueue();
  Integer handled = 0;
  while (!q.Items.empty() && handled < Bound) {
    Posted p = q.Items.front();
    q.Items.pop_front();
    TComponent* target = TComponent::FindByHandle(p.Target);
    if (!target || target->InState(csDestroying)) continue;
    ++handled;
    try {
      target->Dispatch(p.Message);
    } catch (...) {
      HandleComponentException(target);
    }
  }
  if (!q.Items.empty()) ScheduleDrain();
  return handled;
}

Integer PostedMessageCount() { return static_cast<Integer>(TheQueue().Items.size()); }

void RemovePostedMessages(TComponent* target) {
  if (!target) return;
  const quint64 h = target->ComponentHandle();
  auto& items = TheQueue().Items;
  for (auto it = items.begin(); it != items.end();) it = it->Target == h ? items.erase(it) : it + 1;
}

} // namespace qel
