// Answers the next modal dialog (an input box, a terminal editor) of a
// colony test once it is up.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

inline void AnswerNextDialog(std::function<void(QWidget*)> AAnswer)
{
    QTimer::singleShot(0, [AAnswer = std::move(AAnswer)] {
        QWidget* Dialog = QApplication::activeModalWidget();
        ASSERT_NE(Dialog, nullptr);
        AAnswer(Dialog);
    });
}
