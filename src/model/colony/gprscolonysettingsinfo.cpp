/*
 * Provides the one settings object, constructed on first call and kept until exit.
 */
#include "model/colony/gprscolonysettingsinfo.h"

GprsColonySettingsInfo* GetGprsColonySettings()
{
    static GprsColonySettingsInfo Settings;
    return &Settings;
}
