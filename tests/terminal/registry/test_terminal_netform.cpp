/*
 * Checks the text rules for IP and MAC addresses, the key filters for typing them, and the way of
 * a terminal's network settings through the form. FormFromNetConfig turns a NetConfig into text,
 * and ApplyNetConfigForm writes the ticked fields back. It returns -1 on success or the number of
 * the first invalid field, in which case the settings stay as they were. Several tests compare the
 * whole wire form, so that a change in a field they do not name also shows.
 */
#include "NetAddress.h"
#include "NetConfigForm.h"

#include "AppSettings.h"
#include "IniFile.h"
#include "TempAppDir.h"

#include <gtest/gtest.h>

namespace {

// Character code 8 is what the Backspace key delivers; the filters must let it through or typing
// could not be corrected.
const QChar Backspace(8);

// On the wire the mask and the MAC come before the gateway, which is not the order of the fields
// in the form.
NetConfig terminalConfig()
{
    return NetConfig::fromWire(QByteArray::fromHex("C0A800DA" "FFFFFF00" "00155D010203" "C0A80001"
                                                   "C0A80002" "7E" "1F90" "00" "5B"));
}

} // namespace

TEST(IpAddressText, OnlyFourPlainDecimalPartsUpTo255Parse)
{
    const struct { const char* text; bool ok; } cases[] = {
        {"192.168.0.218", true}, {"0.0.0.0", true}, {"255.255.255.0", true}, {"10.0.0.255", true},
        {"255.255.255.255", false}, // refused like the broadcast address
        {"", false}, {"0", false}, {"192.168.0", false}, {"192.168.0.1.5", false}, {"192.168.0.256", false},
        {"192.168..1", false}, {"192.168.0.1 ", false}, {"+1.2.3.4", false}, {"1.2.3.-4", false},
        {"010.1.1.1", false}, // a leading zero reads as octal in the socket layer
        {"1.2.3.4a", false}, {"1000.1.1.1", false},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseIpAddress(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
        // Accepted text must come back unchanged, so there is just one valid spelling for each
        // address.
        if (parsed)
            EXPECT_EQ(IpAddressText(*parsed), QString::fromLatin1(c.text));
    }
}

// The pairs start at characters 0, 3, 6, 9, 12 and 15, so a text of 16 characters still has one
// digit for the last pair. The sign in "+F" is refused although common number parsers accept it.
TEST(MacAddressText, PairsAtEveryThirdPositionMustReadAsHexadecimal)
{
    const struct { const char* text; bool ok; } cases[] = {
        {"02-5A-7C-01-AB-ff", true},
        {"02-5A-7C-01-AB-F", true},  // 16 characters: the last pair is one digit
        {"025A7C01ABFF", false},
        {"02-5A-7C-01-AB-", false},  // no last pair
        {"02-5A-7C-0G-AB-FF", false},
        {"02-5A-7C-01-AB-+F", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MacTextValid(QString::fromLatin1(c.text)), c.ok) << c.text;
    // Output is in capitals with two digits per byte, so 0x0a becomes 0A.
    EXPECT_EQ(MacText({0x02, 0x5a, 0x7c, 0x0a, 0xbc, 0xff}), QStringLiteral("02-5A-7C-0A-BC-FF"));
}

// A filter returns the character to insert, or nothing when the key is refused. The character may
// differ from the key pressed, as the MAC prefix shows.
TEST(KeyFilters, AddressDigitAndMacKeys)
{
    for (QChar c : QStringLiteral("0123456789."))
        EXPECT_EQ(FilterAddressKey(c), c);
    EXPECT_EQ(FilterAddressKey(Backspace), Backspace);
    for (QChar c : QStringLiteral("a-Z ,"))
        EXPECT_FALSE(FilterAddressKey(c)) << c.toLatin1();
    EXPECT_FALSE(FilterDigitKey(QLatin1Char('.')));
    EXPECT_EQ(FilterDigitKey(QLatin1Char('7')), QLatin1Char('7'));

    // Whatever passing keys are typed into the first nine places, the prefix comes out.
    QString typed;
    const QString keys = QStringLiteral("fffffffff");
    // Each f is a valid hexadecimal key, but at positions 0 to 8 the filter returns the prefix
    // character for that position instead.
    for (int caret = 0; caret < 9; ++caret)
        typed += *FilterMacKey(keys.at(caret), caret, DefaultMacPrefix);
    EXPECT_EQ(typed, QStringLiteral("02-5A-7C-"));
    // Position 9 is the first after the prefix, and from there the typed key itself is returned.
    EXPECT_EQ(FilterMacKey(QLatin1Char('b'), 9, DefaultMacPrefix), QLatin1Char('b'));
    EXPECT_EQ(FilterMacKey(Backspace, 12, DefaultMacPrefix), Backspace);
    // Even inside the prefix, where the key would be replaced anyway, one that is not hexadecimal
    // is refused.
    EXPECT_FALSE(FilterMacKey(QLatin1Char('g'), 2, DefaultMacPrefix));
    EXPECT_FALSE(FilterMacKey(QLatin1Char('g'), 12, DefaultMacPrefix));
}

TEST(MacPrefixSetting, ReadFromTheSettingsFileWithTheMakersDefault)
{
    TempAppDir dir;
    // The new folder holds no such setting yet, so the default applies.
    EXPECT_EQ(ReadMacPrefix(dir.path()), DefaultMacPrefix);
    IniFile::writeValue(SettingsFilePath(dir.path()), QStringLiteral("SYSCONTROL"), QStringLiteral("MacPrefix"),
                        QStringLiteral("0A-1b-FF"));
    EXPECT_EQ(ReadMacPrefix(dir.path()), (MacPrefix {0x0A, 0x1B, 0xFF}));
    IniFile::writeValue(SettingsFilePath(dir.path()), QStringLiteral("SYSCONTROL"), QStringLiteral("MacPrefix"),
                        QStringLiteral("0A-1B"));
    // Two pairs are too few, and the value is dropped as a whole: the default returns, with no mix
    // of both.
    EXPECT_EQ(ReadMacPrefix(dir.path()), DefaultMacPrefix);
}

TEST(NetConfigForm, FormShowsTheTerminalsValues)
{
    const NetConfigForm form = FormFromNetConfig(terminalConfig());
    EXPECT_EQ(form.text[NetConfigForm::IpAddress], QStringLiteral("192.168.0.218"));
    EXPECT_EQ(form.text[NetConfigForm::Gateway], QStringLiteral("192.168.0.1"));
    EXPECT_EQ(form.text[NetConfigForm::SubnetMask], QStringLiteral("255.255.255.0"));
    EXPECT_EQ(form.text[NetConfigForm::Mac], QStringLiteral("00-15-5D-01-02-03"));
    EXPECT_EQ(form.text[NetConfigForm::ServerIp], QStringLiteral("192.168.0.2"));
    EXPECT_EQ(form.workMode, 0);
}

TEST(NetConfigForm, OnlyTheWorkModeTickedSendsTheTerminalsOwnValuesWithPort5010)
{
    NetConfig config = terminalConfig();
    NetConfigForm form = FormFromNetConfig(config);
    // This text is no address, yet the call succeeds: fields without a tick are neither checked
    // nor written.
    form.text[NetConfigForm::IpAddress] = QStringLiteral("not looked at");
    form.ticked[NetConfigForm::WorkMode] = true;
    form.workMode = 1;
    ASSERT_EQ(ApplyNetConfigForm(form, DefaultMacPrefix, config), -1);
    NetConfig expected = terminalConfig();
    expected.WorkMode = 1;
    // The port has no field in the form. Applying the work mode sets it to 5010 in place of the
    // terminal's own value.
    expected.Port = 5010;
    EXPECT_EQ(config.toWire(), expected.toWire()); // reserved bytes pass through
}

TEST(NetConfigForm, TickedValuesAreWrittenAndTheMacKeepsThePrefix)
{
    NetConfig config = terminalConfig();
    NetConfigForm form;
    for (bool& t : form.ticked)
        t = true;
    form.text[NetConfigForm::IpAddress] = QStringLiteral("10.1.2.3");
    form.text[NetConfigForm::Gateway] = QStringLiteral("10.1.2.254");
    form.text[NetConfigForm::SubnetMask] = QStringLiteral("255.255.0.0");
    form.text[NetConfigForm::Mac] = QStringLiteral("11-22-33-a4-B5-6");
    form.text[NetConfigForm::ServerIp] = QStringLiteral("10.1.2.9");
    form.workMode = 1;
    ASSERT_EQ(ApplyNetConfigForm(form, DefaultMacPrefix, config), -1);
    EXPECT_EQ(config.IpAddress, (Ipv4Octets {10, 1, 2, 3}));
    EXPECT_EQ(config.Gateway, (Ipv4Octets {10, 1, 2, 254}));
    EXPECT_EQ(config.SubnetMask, (Ipv4Octets {255, 255, 0, 0}));
    // The typed 11-22-33 gives way to the prefix, while the last three bytes come from the text;
    // the single digit 6 becomes 0x06.
    EXPECT_EQ(config.Mac, (std::array<std::uint8_t, 6> {0x02, 0x5A, 0x7C, 0xA4, 0xB5, 0x06}));
    EXPECT_EQ(config.ServerIp, (Ipv4Octets {10, 1, 2, 9}));
    EXPECT_EQ(config.WorkMode, 1);
    EXPECT_EQ(config.Port, 5010);
}

// Each case spoils one field, and all but the last spoil the server address too. The lower field
// must be the one reported.
TEST(NetConfigForm, TheFirstInvalidTickedFieldIsReportedAndNothingChanges)
{
    const struct { int field; const char* text; int expected; } cases[] = {
        {NetConfigForm::IpAddress, "192.168.0", NetConfigForm::IpAddress},
        {NetConfigForm::Gateway, "", NetConfigForm::Gateway},
        {NetConfigForm::SubnetMask, "255.255.255.255", NetConfigForm::SubnetMask},
        {NetConfigForm::Mac, "02-5A-7C-01-AB", NetConfigForm::Mac},
        {NetConfigForm::ServerIp, "1.2.3.999", NetConfigForm::ServerIp},
    };
    for (const auto& c : cases) {
        NetConfig config = terminalConfig();
        NetConfigForm form = FormFromNetConfig(config);
        // Without the ticks the bad texts would not be checked at all.
        for (bool& t : form.ticked)
            t = true;
        form.text[c.field] = QString::fromLatin1(c.text);
        // A later bad field does not hide an earlier one.
        if (c.field != NetConfigForm::ServerIp)
            form.text[NetConfigForm::ServerIp] = QStringLiteral("bad");
        EXPECT_EQ(ApplyNetConfigForm(form, DefaultMacPrefix, config), c.expected) << c.text;
        // In the last case the MAC is valid and would receive the default prefix, which differs
        // from the terminal's own. A write made before all fields were checked would therefore
        // show here.
        EXPECT_EQ(config.toWire(), terminalConfig().toWire()) << c.text;
    }
}
