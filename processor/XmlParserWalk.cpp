#include "XmlParserWalk.h"

bool XmlParserWalk::endsSafely()
{
    // The declaration, comments and instructions in front of the element are skipped
    // like white space; a document type is refused before the walk.
    if (skipSpace (true) != Space::landed || at() != '<')
        return true;

    for (auto step = openElement();; step = nextChild())
    {
        switch (step)
        {
            case Step::unsafe:      return false;
            case Step::finished:    return true;
            case Step::opened:      break;

            case Step::missing:
                // Without a name there is no element, and the enclosing one ends too.
                if (depth == 0)
                    return true;

                --depth;
                [[fallthrough]];

            case Step::closed:
                if (depth == 0)
                    return true;

                break;
        }
    }
}

char XmlParserWalk::at (size_t offset) const noexcept
{
    return pos + offset < text.size() ? text[pos + offset] : '\0';
}

bool XmlParserWalk::startsWith (std::string_view prefix) const noexcept
{
    return pos <= text.size() && text.substr (pos, prefix.size()) == prefix;
}

bool XmlParserWalk::skipPast (std::string_view token, size_t from) noexcept
{
    const auto found = text.find (token, from);

    if (found == std::string_view::npos)
        return false;

    pos = found + token.size();
    return true;
}

bool XmlParserWalk::isNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
}

XmlParserWalk::Space XmlParserWalk::skipSpace (bool unclearIsSpace) noexcept
{
    for (;;)
    {
        while (pos < text.size() && (isSpace (text[pos]) || (unclearIsSpace && isUnclear (text[pos]))))
            ++pos;

        if (pos >= text.size())
            return Space::outOfData;

        if (isUnclear (text[pos]))
            return Space::unclear;

        if (startsWith ("<!--"))
        {
            if (! skipPast ("-->", pos + 4))
                return Space::outOfData;
        }
        else if (startsWith ("<?"))
        {
            if (! skipPast ("?>", pos + 2))
                return Space::outOfData;
        }
        else
        {
            return Space::landed;
        }
    }
}

bool XmlParserWalk::skipName() noexcept
{
    while (isNameChar (at()))
        ++pos;

    return ! isUnclear (at());
}

std::optional<XmlParserWalk::Step> XmlParserWalk::skipSpaceInTag() noexcept
{
    switch (skipSpace (false))
    {
        case Space::outOfData:  return Step::finished;
        case Space::unclear:    return judgeTheRest();
        case Space::landed:     break;
    }

    return {};
}

XmlParserWalk::Step XmlParserWalk::judgeTheRest() const noexcept
{
    const auto rest = text.substr (juce::jmin (pos, text.size()));

    if (rest.find ("<?") != std::string_view::npos)
        return Step::unsafe;

    auto levels = depth;

    for (size_t i = 0; i < rest.size(); ++i)
        if (rest[i] == '<' && (i + 1 == rest.size() || rest[i + 1] != '/') && ++levels > maxNestingDepth)
            return Step::unsafe;

    return Step::finished;
}

XmlParserWalk::Step XmlParserWalk::close() noexcept
{
    --depth;
    return Step::closed;
}

XmlParserWalk::Step XmlParserWalk::openElement() noexcept
{
    ++pos;

    if (++depth > maxNestingDepth)
        return Step::unsafe;

    if (isUnclear (at()))
        return judgeTheRest();

    if (! isNameChar (at()))
    {
        // The parser allows a gap between the '<' and the name.
        if (const auto stop = skipSpaceInTag())
            return *stop;

        if (! isNameChar (at()))
        {
            --depth;
            return Step::missing;
        }
    }

    if (! skipName())
        return judgeTheRest();

    for (;;)
    {
        if (const auto stop = skipSpaceInTag())
            return *stop;

        if (startsWith ("/>"))
        {
            pos += 2;
            return close();
        }

        if (at() == '>')
        {
            ++pos;
            return Step::opened;
        }

        // Anything but an attribute ends the element where it stands: the parser
        // notes an error and reads on in the enclosing element.
        if (! isNameChar (at()))
            return close();

        if (! skipName())
            return judgeTheRest();

        if (const auto stop = skipSpaceInTag())
            return *stop;

        if (at() != '=')
        {
            ++pos;
            return close();
        }

        ++pos;

        if (const auto stop = skipSpaceInTag())
            return *stop;

        const auto quote = at();

        if (quote != '"' && quote != '\'')
            return close();

        // Every '&' is a checked reference by now, so no entity hides the closing quote.
        if (! skipPast (std::string_view (&quote, 1), pos + 1))
            return Step::finished;
    }
}

XmlParserWalk::Step XmlParserWalk::nextChild() noexcept
{
    for (;;)
    {
        const auto start = pos;
        const auto space = skipSpace (false);

        if (space == Space::outOfData)
            return Step::finished;

        if (space == Space::landed && at() == '<')
        {
            if (at (1) == '/')
            {
                // Without a '>' every open element meets this same '</' and ends.
                if (! skipPast (">", pos))
                    return Step::finished;

                return close();
            }

            if (startsWith ("<![CDATA["))
            {
                if (! skipPast ("]]>", pos + 9))
                    return Step::finished;

                continue;
            }

            return openElement();
        }

        // Text: the parser reads it from where the white space began, up to the next
        // '<' that does not open a comment. Its skipping passes processing
        // instructions but its text reading stops at them: when that reading gets
        // nowhere, the parser comes back to the same place for ever.
        pos = start;

        if (! skipText())
            return Step::finished;

        if (pos == start)
            return Step::unsafe;
    }
}

bool XmlParserWalk::skipText() noexcept
{
    for (;;)
    {
        if (pos >= text.size())
            return false;

        if (text[pos] != '<')
            ++pos;
        else if (! startsWith ("<!--"))
            return true;
        else if (! skipPast ("-->", pos + 4))
            return false;
    }
}
