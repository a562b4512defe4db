// The common base of screens, screen parameters, programs and regions: it has
// no fields of its own; change callbacks take it as their sender.
#pragma once

class DataBase
{
public:
    virtual ~DataBase();
};
