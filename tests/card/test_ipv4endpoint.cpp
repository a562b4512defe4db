/*
 * Tests that TIpv4Endpoint::Parse turns text into a 32-bit address plus the given port, and that
 * AddressText prints it back in dotted form. Each table row goes through Parse with port 8888. A
 * failed parse gives a null endpoint with address 0, empty text and port 0. The second test checks
 * that equality compares ports too, and that a null endpoint differs from address 0.
 */
#include "card/protocol/links/ipv4endpoint.h"

#include <gtest/gtest.h>

// Addresses are read as the address boxes check them and as the links
// always took them (the system's reading, short forms included).
TEST(Ipv4Endpoint, ParsesAddressesAsTheSystemReadsThem)
{
    // Each row holds the input, whether it should parse, the expected address as a number, and the
    // dotted text expected back.
    struct TCase
    {
        const char16_t* Text;
        bool Valid;
        quint32 Address;
        const char* Formatted;
    };
    // Worked example: in "192.168.1" the last part, 1, fills the last two bytes, giving
    // 0xC0A80001. In "010", the leading zero makes it octal 8.
    const TCase Cases[] = {
        {u"127.0.0.1", true, 0x7F000001u, "127.0.0.1"},
        {u"255.255.255.255", true, 0xFFFFFFFFu, "255.255.255.255"},
        {u"0.0.0.0", true, 0, "0.0.0.0"},
        {u"  192.168.1.200 ", true, 0xC0A801C8u, "192.168.1.200"},
        // Leading zeros mean octal, "0x" hexadecimal.
        {u"010.001.000.007", true, 0x08010007u, "8.1.0.7"},
        {u"0x7f.0.0.0x1", true, 0x7F000001u, "127.0.0.1"},
        {u"010.0.0.9", true, 0x08000009u, "8.0.0.9"},
        {u"09.0.0.1", false, 0, ""}, // 9 is no octal digit
        // Short forms: the last part fills the remaining bytes.
        {u"192.168.1", true, 0xC0A80001u, "192.168.0.1"},
        {u"10.1", true, 0x0A000001u, "10.0.0.1"},
        {u"167772161", true, 0x0A000001u, "10.0.0.1"},
        {u"256.1.1.1", false, 0, ""},
        {u"1.2.3.1000", false, 0, ""},
        {u"1.2.3.4.5", false, 0, ""},
        {u"1.2.3.", false, 0, ""},
        {u"1..2.3", false, 0, ""},
        {u"1.2.3.4x", false, 0, ""},
        {u"1.2 .3.4", false, 0, ""},
        {u"1.2 junk", false, 0, ""},
        {u"-1.2.3.4", false, 0, ""},
        {u"card.example", false, 0, ""},
        {u"::1", false, 0, ""},
        {u"\uFF11.2.3.4", false, 0, ""}, // a full-width digit
        {u"", false, 0, ""},
    };
    for (const TCase& C : Cases) {
        const QString Text = QString::fromUtf16(C.Text);
        const TIpv4Endpoint Endpoint = TIpv4Endpoint::Parse(Text, 8888);
        EXPECT_EQ(!Endpoint.IsNull(), C.Valid) << Text.toStdString();
        EXPECT_EQ(Endpoint.Address(), C.Address) << Text.toStdString();
        EXPECT_EQ(Endpoint.AddressText(), QString::fromLatin1(C.Formatted)) << Text.toStdString();
        // A rejected text keeps no port, so it reads 0 even though 8888 was passed.
        EXPECT_EQ(Endpoint.Port(), C.Valid ? 8888 : 0) << Text.toStdString();
    }
}

TEST(Ipv4Endpoint, NullDiffersFromEveryAddressAndPortsCount)
{
    // A null endpoint is not the same as address 0, so IsNull cannot simply mean the address is
    // zero.
    EXPECT_NE(TIpv4Endpoint(), TIpv4Endpoint(0));
    EXPECT_EQ(TIpv4Endpoint(), TIpv4Endpoint::Parse(u"x"));
    EXPECT_EQ(TIpv4Endpoint(0x7F000001u, 5), TIpv4Endpoint::Parse(u"127.0.0.1", 5));
    EXPECT_NE(TIpv4Endpoint(0x7F000001u, 5), TIpv4Endpoint(0x7F000001u, 6));
    EXPECT_TRUE(TIpv4Endpoint::Parse(u"127.255.0.3").IsLoopback());
    EXPECT_FALSE(TIpv4Endpoint::Parse(u"128.0.0.1").IsLoopback());
    EXPECT_FALSE(TIpv4Endpoint().IsLoopback());
}
