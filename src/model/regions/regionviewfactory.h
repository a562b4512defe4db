// Makes the views of regions (IRegionView). The user interface installs a
// creator at start-up that makes its canvas control; until then, and in
// programs and tests without a window, every view is a THeadlessRegionView.
//
// Install and Create may be called from any thread; views are made and used
// on the user-interface thread.
#pragma once

#include "model/regions/iregionview.h"

#include <functional>
#include <memory>

class QObject;

class TRegionViewFactory
{
public:
    // Makes a view on the parent control AParent (may be null). Must not
    // return null.
    using TCreator = std::function<std::unique_ptr<IRegionView>(QObject* AParent)>;

    // Installs ACreator; an empty function goes back to headless views.
    static void Install(TCreator ACreator);
    static bool IsInstalled();
    // A new view from the installed creator, or a THeadlessRegionView when
    // none is installed or the creator gave none. Never null.
    static std::unique_ptr<IRegionView> Create(QObject* AParent);
};
