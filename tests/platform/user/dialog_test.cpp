// Modal dialogs built from a template and driven by scripts, as a person would use them.
#include "user_fixture.h"

namespace user_test {
namespace {

using namespace platform::user;
using platform::headless::DialogDriver;
using platform::headless::QueueDialogScript;

constexpr int NameLabel = 100, NameEdit = 101, Files = 102, Letters = 105, Picture = 104;
// Shorter than "house.dxf" by one character, so that typing that name shows the cut.
constexpr int NameLimit = 8;

void RegisterTestDialog() {
    DialogTemplate t;
    t.caption = "Pick";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.rect = {10, 20, 150, 90};
    t.fontName = "System";
    t.fontSize = 10;
    // The order matters: NameEdit is the first control with WS_TABSTOP, so it gets the focus. Only
    // Files has LBS_SORT; Letters keeps the order in which its items are added.
    t.controls = {
        {NameLabel, ControlKind::LeftText, "File&name:", 0, {6, 6, 40, 10}},
        {NameEdit, ControlKind::Edit, "", WS_TABSTOP | WS_BORDER, {50, 6, 90, 12}},
        {Files, ControlKind::ListBox, "", LBS_SORT | WS_VSCROLL, {6, 24, 60, 60}},
        {Letters, ControlKind::ListBox, "", 0, {70, 24, 20, 60}},
        {IDOK, ControlKind::DefaultPushButton, "OK", WS_TABSTOP, {100, 24, 40, 14}},
        {IDCANCEL, ControlKind::PushButton, "Cancel", WS_TABSTOP, {100, 42, 40, 14}},
        {Picture, ControlKind::Icon, "TESTICON", 0, {100, 60, 17, 17}},
    };
    RegisterDialogResource("TESTDLG", t);
}

// What the dialog procedure saw and chose. The procedure is a plain function and can't capture a
// test's locals, so it reports through the one global below.
struct ProcLog {
    LPARAM initParam = 0;
    HWND focus;
    std::vector<std::pair<int, int>> commands; // id, notification
    // Starts true and is only ever cleared, so a single wrong handle among many commands still
    // shows at the end.
    bool controlHandlesRight = true;
    std::string chosen;
};
ProcLog procLog;

// Asks for the length first and sizes the string to it; the terminating null that LB_GETTEXT
// writes lands on the string's own. The index must name an item: LB_ERR as a length would become a
// huge size.
std::string ItemText(HWND dialog, int id, LRESULT index) {
    std::string text(std::size_t(SendDlgItemMessage(dialog, id, LB_GETTEXTLEN, WPARAM(index), 0)),
                     '\0');
    SendDlgItemMessage(dialog, id, LB_GETTEXT, WPARAM(index), LPARAM(text.data()));
    return text;
}

// Fills the controls, then ends with OK (taking the name typed or the file double-clicked) or
// Cancel.
BOOL TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        procLog.initParam = lParam;
        // WM_INITDIALOG brings in wParam the control about to get the focus, and in lParam the
        // value given to DialogBoxParam.
        procLog.focus = HWND(std::uint32_t(wParam));
        SendDlgItemMessage(dialog, NameEdit, EM_LIMITTEXT, NameLimit, 0);
        SetDlgItemText(dialog, NameEdit, "*.dxf");
        for (const char* file : {"b.dxf", "A.dxf", "c.dxf"})
            SendDlgItemMessage(dialog, Files, LB_ADDSTRING, 0, LPARAM(file));
        for (const char* letter : {"b", "a"})
            SendDlgItemMessage(dialog, Letters, LB_ADDSTRING, 0, LPARAM(letter));
        // TRUE lets the dialog give the focus to the control named in wParam.
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    // WM_COMMAND packs the control's id in the low word and its notification in the high word;
    // lParam is the control's handle.
    int id = LOWORD(DWORD(wParam)), notification = HIWORD(DWORD(wParam));
    procLog.commands.emplace_back(id, notification);
    if (GetDlgItem(dialog, id) != HWND(std::uint32_t(lParam))) procLog.controlHandlesRight = false;
    if (id == IDOK) {
        char name[80];
        GetDlgItemText(dialog, NameEdit, name, sizeof name);
        procLog.chosen = name;
        EndDialog(dialog, IDOK);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    } else if (id == Files && notification == LBN_DBLCLK) {
        // The double click has already selected the item by the time LBN_DBLCLK arrives, so the
        // current selection is the file clicked.
        procLog.chosen =
            ItemText(dialog, Files, SendDlgItemMessage(dialog, Files, LB_GETCURSEL, 0, 0));
        EndDialog(dialog, IDOK);
    }
    return TRUE;
}

class Dialogs : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        RegisterTestDialog();
        // The log is global and would otherwise carry over from the test before.
        procLog = ProcLog{};
        owner = MakeWindow();
    }
    // Modal: it returns only once the dialog has ended, with the script run in between, so a
    // script must be queued before this call. The name differs in case from the registered
    // "TESTDLG" and still finds it.
    int Run(LPARAM param = 0) {
        return DialogBoxParam(nullptr, "TestDlg", owner, TestDialogProc, param);
    }
    HWND owner;
};

TEST_F(Dialogs, AScriptReadsTheDialogAsItsProcedureMadeIt) {
    // Set by the script and read after Run, to show that the dialog and its controls are destroyed
    // by then.
    HWND dialog, edit;
    QueueDialogScript([&](DialogDriver& d) {
        dialog = d.Dialog();
        edit = d.Item(NameEdit);
        EXPECT_EQ(d.Owner(), owner);
        EXPECT_EQ(d.Caption(), "Pick");
        EXPECT_EQ(d.Text(NameLabel), "File&name:");
        EXPECT_EQ(d.Text(NameEdit), "*.dxf");
        EXPECT_EQ(d.TextLimit(NameEdit), NameLimit);
        EXPECT_EQ(d.Items(Files), (std::vector<std::string>{"A.dxf", "b.dxf", "c.dxf"}));
        EXPECT_EQ(d.Items(Letters), (std::vector<std::string>{"b", "a"}));
        // Filling a list selects nothing.
        EXPECT_EQ(d.Selection(Files), -1);
        EXPECT_EQ(d.Text(Picture), "TESTICON");
        EXPECT_EQ(d.Template().rect.width, 150);
        const DialogControlTemplate* control = d.Control(NameEdit);
        ASSERT_TRUE(control);
        EXPECT_EQ(control->kind, ControlKind::Edit);
        EXPECT_EQ(control->rect.x, 50);
        EXPECT_EQ(control->rect.height, 12);
        EXPECT_FALSE(d.Control(999));
    });
    EXPECT_EQ(Run(42), IDCANCEL); // the script left it open
    EXPECT_EQ(procLog.initParam, 42);
    EXPECT_EQ(procLog.focus, edit); // the first tab stop
    EXPECT_FALSE(IsWindow(dialog) || IsWindow(edit));
    const auto& log = platform::headless::Dialogs();
    ASSERT_EQ(log.size(), 1u);
    // The name as registered, not the "TestDlg" that Run asked for.
    EXPECT_EQ(log[0].name, "TESTDLG");
    EXPECT_EQ(log[0].caption, "Pick");
    EXPECT_EQ(log[0].result, IDCANCEL);
}

TEST_F(Dialogs, EndsAsThePersonChooses) {
    struct Case {
        const char* what;
        platform::headless::DialogScript script;
        int result;
        std::string chosen;
    };
    // Typing replaces the initial "*.dxf", and the limit of 8 cuts "house.dxf" to "house.dx".
    // Enter acts as the default button, OK. Index 2 counts in the sorted list A, b, c, hence
    // "c.dxf". Every way of cancelling leaves the chosen name empty.
    const Case cases[] = {
        {"typed over the limit, Enter",
         [](DialogDriver& d) { d.Type(NameEdit, "house.dxf"), d.Enter(); }, IDOK, "house.dx"},
        {"typed, OK pressed", [](DialogDriver& d) { d.Type(NameEdit, "a"), d.Press(IDOK); }, IDOK,
         "a"},
        {"double click by text, ignoring case",
         [](DialogDriver& d) { d.DoubleClick(Files, "B.DXF"); }, IDOK, "b.dxf"},
        {"double click by index", [](DialogDriver& d) { d.DoubleClick(Files, 2); }, IDOK, "c.dxf"},
        {"Escape", [](DialogDriver& d) { d.Escape(); }, IDCANCEL, ""},
        {"Close", [](DialogDriver& d) { d.Close(); }, IDCANCEL, ""},
        {"left open", [](DialogDriver&) {}, IDCANCEL, ""},
        {"no script", nullptr, IDCANCEL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh log for each case, or a cancelled dialog would show the name chosen in an
        // earlier one.
        procLog = ProcLog{};
        if (c.script) QueueDialogScript(c.script);
        EXPECT_EQ(Run(), c.result);
        EXPECT_EQ(procLog.chosen, c.chosen);
    }
}

TEST_F(Dialogs, ActionsReachTheProcedureAsNotifications) {
    QueueDialogScript([](DialogDriver& d) {
        EXPECT_FALSE(d.Press(NameEdit)); // not a button
        EXPECT_FALSE(d.Type(Files, "x"));
        // The list has three items, 0 to 2, so 3 is just past the end.
        EXPECT_FALSE(d.Select(Files, 3));
        EXPECT_FALSE(d.Select(Files, "none.dxf"));
        EXPECT_TRUE(d.Type(NameEdit, "x"));
        EXPECT_TRUE(d.Select(Files, 1));
        EXPECT_EQ(d.Selection(Files), 1);
        // Double-clicking an unselected item selects it first, which gives two notifications. The
        // dialog stays open because its procedure ends only on a double click in Files.
        EXPECT_TRUE(d.DoubleClick(Letters, "a"));
        EXPECT_TRUE(d.Press(IDCANCEL));
        // The script goes on running after the dialog has ended; from here on its actions are
        // refused.
        EXPECT_TRUE(d.Ended());
        EXPECT_FALSE(d.Press(IDOK)); // over
        EXPECT_FALSE(d.Escape());
    });
    EXPECT_EQ(Run(), IDCANCEL);
    // The refused actions left nothing here. Nor did the SetDlgItemText in WM_INITDIALOG: the
    // single EN_CHANGE comes from typing.
    EXPECT_EQ(procLog.commands, (std::vector<std::pair<int, int>>{{NameEdit, EN_CHANGE},
                                                                  {Files, LBN_SELCHANGE},
                                                                  {Letters, LBN_SELCHANGE},
                                                                  {Letters, LBN_DBLCLK},
                                                                  {IDCANCEL, BN_CLICKED}}));
    EXPECT_TRUE(procLog.controlHandlesRight);
}

TEST_F(Dialogs, ListBoxesAnswerTheirMessages) {
    QueueDialogScript([](DialogDriver& d) {
        HWND dialog = d.Dialog();
        auto send = [&](UINT message, WPARAM wParam, LPARAM lParam = 0) {
            return SendDlgItemMessage(dialog, Files, message, wParam, lParam);
        };
        EXPECT_EQ(send(LB_GETCOUNT, 0), 3);
        // Sorting ignores case, so the list is now A.dxf, b.dxf, B.dxf, c.dxf, and c.dxf moves to
        // index 3 for the checks below.
        EXPECT_EQ(send(LB_ADDSTRING, 0, LPARAM("B.dxf")), 2); // after its equal "b.dxf"
        EXPECT_EQ(send(LB_GETCURSEL, 0), LB_ERR);
        EXPECT_EQ(send(LB_SETCURSEL, 3), 3);
        EXPECT_EQ(send(LB_GETTEXTLEN, 3), 5);
        EXPECT_EQ(ItemText(dialog, Files, 3), "c.dxf");
        // An index out of range fails and leaves the selection at 3.
        EXPECT_EQ(send(LB_SETCURSEL, 9), LB_ERR);
        EXPECT_EQ(send(LB_GETCURSEL, 0), 3);
        EXPECT_EQ(send(LB_GETTEXTLEN, 9), LB_ERR);
        // Clearing returns LB_ERR just as a refused index does; only the LB_GETCURSEL that follows
        // tells the two apart.
        EXPECT_EQ(send(LB_SETCURSEL, WPARAM(-1)), LB_ERR); // clears it
        EXPECT_EQ(send(LB_GETCURSEL, 0), LB_ERR);
        send(LB_RESETCONTENT, 0);
        EXPECT_TRUE(d.Items(Files).empty());
        SetDlgItemText(dialog, NameEdit, "longer than the limit");
        char text[40];
        // All 21 characters come back although the limit is 8; the count leaves out the
        // terminating null.
        EXPECT_EQ(GetDlgItemText(dialog, NameEdit, text, sizeof text), 21); // the limit is typing's
        d.Escape();
    });
    Run();
}

// Handles nothing, so even the command for Cancel doesn't end the dialog.
BOOL IgnoringProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}
// Ends the dialog while it is still being set up, before any script could act on it.
BOOL EndingAtOnceProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) EndDialog(dialog, 7);
    return FALSE;
}

TEST_F(Dialogs, EndWithoutThePersonWhenTheProgramDecides) {
    // An unknown template gives -1 without calling the procedure, which is different from any
    // result passed to EndDialog here.
    EXPECT_EQ(DialogBox(nullptr, "NoSuchDialog", owner, TestDialogProc), -1);
    EXPECT_EQ(DialogBox(nullptr, "TESTDLG", owner, EndingAtOnceProc), 7);
    EXPECT_TRUE(platform::headless::Dialogs().empty()); // the person never saw it
    // Escape and Close do nothing to this one: it is given up, with IDCANCEL.
    QueueDialogScript([](DialogDriver& d) { d.Close(); });
    EXPECT_EQ(DialogBox(nullptr, "TESTDLG", owner, IgnoringProc), IDCANCEL);
    // The owner is a live window, but an ordinary one.
    EXPECT_FALSE(EndDialog(owner, IDOK)); // not a dialog
}

} // namespace
} // namespace user_test
