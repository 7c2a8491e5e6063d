#pragma once

#include <QString>

// The administrator who logged in with ID and password; empty after a login without
// administrators. The password is never kept.
struct LoginUser {
    int Userid = 0;
    QString Name;
    bool isEmpty() const { return Userid == 0 && Name.isEmpty(); }
};
