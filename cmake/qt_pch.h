// Precompiled Qt headers of every library and test program.
#pragma once
#include <QtCore>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
