// How long work reports that it is still going (opening or saving a
// project, cutting a tall picture into pages): the caller hands a callback,
// the work calls Step between its items. The work does nothing else for its
// caller: a user interface that must stay painted serves its events in the
// callback. A progress without a callback reports nowhere.
#pragma once

#include <functional>
#include <utility>

class TWorkProgress
{
public:
    // Milestone: one of a few large items (a screen of a project); Item: one
    // of many small ones (a program, a region, a page).
    enum class TStep
    {
        Milestone,
        Item,
    };
    using TCallback = std::function<void(TStep)>;

    TWorkProgress() = default;
    explicit TWorkProgress(TCallback ACallback) : FCallback(std::move(ACallback)) {}

    void Step(TStep AStep = TStep::Item) const
    {
        if (FCallback)
            FCallback(AStep);
    }

private:
    TCallback FCallback;
};
