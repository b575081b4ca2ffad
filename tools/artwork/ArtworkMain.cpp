// Draws the editor's artwork into PNG files, or checks that committed files match it.
//
//   artwork_generator <folder>           writes the seven pictures into <folder>
//   artwork_generator --check <folder>   exits with 1 unless the pictures there are what
//                                        the generator draws now, pixel for pixel
#include "Artwork.h"

#include <iostream>

namespace
{
    // The font is handed to JUCE from memory rather than looked up by name, so installed fonts
    // play no part. A file that cannot be read gives a null pointer, which main turns into exit
    // code 1.
    juce::Typeface::Ptr loadTypeface (const juce::String& fileName)
    {
        juce::File file (juce::String (RYX_ARTWORK_FONT_DIR) + "/" + fileName);
        juce::MemoryBlock data;

        if (! file.loadFileAsData (data))
        {
            std::cerr << "cannot read font " << file.getFullPathName() << "\n";
            return nullptr;
        }

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    juce::MemoryBlock encode (const juce::Image& image)
    {
        juce::MemoryOutputStream stream;
        juce::PNGImageFormat().writeImageToStream (image, stream);
        return stream.getMemoryBlock();
    }

    // Sizes are compared first, so the loop reads both pictures only at coordinates they share.
    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                    return false;

        return true;
    }

    // Stops at the first file that cannot be written; pictures written before it stay in the
    // folder.
    int writeAll (const std::vector<artwork::Picture>& pictures, const juce::File& folder)
    {
        if (! folder.createDirectory())
            return 1;

        for (auto& picture : pictures)
        {
            auto file = folder.getChildFile (picture.fileName);
            auto bytes = encode (picture.image);

            if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            std::cout << "wrote " << file.getFullPathName() << "\n";
        }

        return 0;
    }

    // Goes on after a mismatch, so one run names every picture that differs. A missing or
    // unreadable file loads as an invalid image and counts as a difference.
    int checkAll (const std::vector<artwork::Picture>& pictures, const juce::File& folder)
    {
        int result = 0;

        for (auto& picture : pictures)
        {
            auto file = folder.getChildFile (picture.fileName);
            auto committed = juce::ImageFileFormat::loadFrom (file);
            // The fresh picture goes through PNG and back, as the committed one did. ARGB images
            // hold premultiplied colours, and comparing the unencoded drawing could report
            // rounding in translucent pixels as a difference.
            auto bytes = encode (picture.image);
            auto drawn = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());

            if (! committed.isValid() || ! samePixels (committed, drawn))
            {
                std::cerr << file.getFullPathName() << " differs from what the generator draws\n";
                result = 1;
            }
        }

        return result;
    }
}

int main (int argc, char** argv)
{
    // JUCE has to be initialised before any typeface or image is made, and this object keeps it so
    // until main returns.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    auto checking = args.size() == 2 && args[0] == "--check";

    if (! (args.size() == 1 || checking))
    {
        std::cerr << "usage: artwork_generator [--check] <folder>\n";
        return 2;
    }

    artwork::Fonts fonts { loadTypeface ("DejaVuSans.ttf"), loadTypeface ("DejaVuSans-Bold.ttf") };

    if (fonts.regular == nullptr || fonts.bold == nullptr)
        return 1;

    // The folder is the last argument in both forms. A relative path is resolved against the
    // working directory, and an absolute one is taken as it is.
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (args[args.size() - 1]);
    auto pictures = artwork::drawAll (fonts);
    return checking ? checkAll (pictures, folder) : writeAll (pictures, folder);
}
