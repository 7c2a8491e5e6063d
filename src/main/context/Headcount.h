#pragma once

class PageContext;

// The two counts of the bottom line and the employee limit, for every page that adds, deletes
// or imports employees or stores punches.
class Headcount
{
public:
    // The most employees the program accepts (this many is still accepted).
    static constexpr int MaxEmployees = 5000;

    explicit Headcount(PageContext& context) : m_ctx(context) {}

    // Shows the employee count; above the limit says so and closes the Time Clock, Abnormal and
    // Report pages of the navigation bar for the rest of the run (each time it is over). False
    // when the count could not be read (nothing changes then).
    bool CheckEmployeeLimit();
    // Shows how many employees clocked today. False when the count could not be read.
    bool CountPassedToday();

private:
    PageContext& m_ctx;
};
