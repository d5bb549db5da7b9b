"""The engine library from Python, starting from nothing: no controller
running, no settings file needed. A zudedevance of one word and a word list
of the texts a mask names, as engine_api/examples/sample_host.c makes them.

    python3 engine_api/examples/sample_host.py build-release/bin/libengine_api.so 'samples/texts/*.txt' harbour
"""
import ctypes
import sys


def wide(text):
    """A zero-terminated UTF-16 buffer, as every text argument is."""
    data = (text + "\0").encode("utf-16-le")
    return ctypes.create_string_buffer(data, len(data))


class DevodoreDetails(ctypes.Structure):
    _fields_ = [("n_files", ctypes.c_int32), ("f", ctypes.c_int32), ("word", ctypes.c_uint16 * 201)]


KN_TOOL_DEVODORE, KN_TOOL_TINDRAL = 0, 1


def main(library, mask, word):
    api = ctypes.CDLL(library)
    api.ReadSettingsAndSetupWindowMessaging(ctypes.c_void_p(0), None, None)

    api.SetCurrentTool(KN_TOOL_TINDRAL)
    api.FreeFilesToProcess()
    api.AddAllFiles(wide(mask), wide(""), 0)
    api.SetupSearchWords(0)
    api.ClearSearchWords(0)
    api.AddASearchWord(wide(word), 0)
    if api.ComputeZudedevance(0, 0) != -1:
        sys.exit("no zudedevance: see the suite's run log")
    print("zudedevance", api.GetZudedevanceCount())
    api.FreeUpConc()
    api.FreeFilesToProcess()

    api.SetCurrentTool(KN_TOOL_DEVODORE)
    api.AddAllFiles(wide(mask), wide(""), 0)
    if api.ComputeDevoDore(0, 0, wide("")) != -1:
        sys.exit("no word list: see the suite's run log")
    print("word list", api.GetDevodoreCount())
    entry = DevodoreDetails()
    for row in range(min(5, api.GetDevodoreCount())):
        api.GetVoxtalDetails(ctypes.byref(entry), row, -1)
        text = bytes(entry.word).decode("utf-16-le").split("\0", 1)[0]
        print(text, entry.f, entry.n_files)
    api.FreeUpDevodore()
    api.FreeFilesToProcess()


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: sample_host.py <libengine_api.so> <texts mask> <word>")
    main(*sys.argv[1:])
