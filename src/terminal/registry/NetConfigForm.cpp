/*
 * Moves network settings between a terminal's configuration and the texts and ticks of a form.
 * FormFromNetConfig fills in the values but ticks none; ApplyNetConfigForm takes over just the
 * ticked ones. It works on a copy, so an invalid field leaves the caller's configuration as it
 * was.
 */
#include "NetConfigForm.h"

bool NetConfigForm::anyTicked() const
{
    for (bool t : ticked)
        if (t)
            return true;
    return false;
}

NetConfigForm FormFromNetConfig(const NetConfig& config)
{
    NetConfigForm form;
    form.text[NetConfigForm::IpAddress] = IpAddressText(config.IpAddress);
    form.text[NetConfigForm::Gateway] = IpAddressText(config.Gateway);
    form.text[NetConfigForm::SubnetMask] = IpAddressText(config.SubnetMask);
    form.text[NetConfigForm::Mac] = MacText(config.Mac);
    form.text[NetConfigForm::ServerIp] = IpAddressText(config.ServerIp);
    form.workMode = config.WorkMode;
    return form;
}

int ApplyNetConfigForm(const NetConfigForm& form, const MacPrefix& prefix, NetConfig& config)
{
    using F = NetConfigForm;
    NetConfig out = config;
    // Relies on the enum order. The text array ends before WorkMode, so that field is handled
    // after the loop.
    for (int field = F::IpAddress; field <= F::ServerIp; ++field) {
        if (!form.ticked[field])
            continue;
        const QString& text = form.text[field];
        if (field == F::Mac) {
            if (!MacTextValid(text))
                return field;
            // Only the last three pairs are the user's; the prefix always leads.
            out.Mac = {prefix[0], prefix[1], prefix[2], *MacPair(text, 9), *MacPair(text, 12), *MacPair(text, 15)};
            continue;
        }
        const auto octets = ParseIpAddress(text);
        if (!octets)
            return field;
        switch (field) {
        case F::IpAddress: out.IpAddress = *octets; break;
        case F::Gateway: out.Gateway = *octets; break;
        case F::SubnetMask: out.SubnetMask = *octets; break;
        case F::ServerIp: out.ServerIp = *octets; break;
        default: break;
        }
    }
    // Any index other than 1, such as -1 for no selection, is written as 0.
    if (form.ticked[F::WorkMode])
        out.WorkMode = std::uint8_t(form.workMode == 1 ? 1 : 0);
    out.Port = 5010;
    config = out;
    return -1;
}
