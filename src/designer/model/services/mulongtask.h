#pragma once

#include <functional>

// Long steps on the main thread (reading a large project, building its
// views) call beat() as they go, so that the window stays painted and the
// author can still leave. The UI installs what a beat does; without it, and
// off the main thread, a beat does nothing.
namespace MULongTask {

using Handler = std::function<void()>;

// Installs what a beat does; an empty handler removes it.
void setHandler(Handler fnHandler);
// Runs the handler when it last ran long enough ago to be felt. Cheap
// enough to be called for every key of a project.
void beat();
// The same for a step that beats seldom, such as one waiting for a thread:
// every call looks at the clock.
void beatNow();
// A step whose work is thrown away when the author leaves during it (the
// reading of a project), for as long as the object lives.
class Step
{
public:
    Step();
    ~Step();
    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;
};
// Whether the author chose to leave during a Step. Its loops may then stop
// early and leave their work unfinished. Always false outside a Step.
bool isAbandoned();
// The handler says so; outside a Step it changes nothing.
void setAbandoned(bool bAbandoned);

} // namespace MULongTask
