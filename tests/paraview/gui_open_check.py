"""Run by ParaView's GUI (paraview --script=THIS), which gives a script neither
arguments nor its own path: the environment names the loader, the file and the
result. The loader's text is run as the GUI's Python shell would run it, then
the file is opened by its name, as File > Open does, and shown; the result
file gets the reader's name, its time values and the particles of the last
step, or the traceback. The GUI is then left at once: it has no other way out
of a --script run.

  ZURAVAVERE_GUI_LOADER  the installed load_zuravavere_reader.py
  ZURAVAVERE_GUI_FILE    a binary particle file
  ZURAVAVERE_GUI_RESULT  where the result is written
"""

import os
import traceback

with open(os.environ["ZURAVAVERE_GUI_RESULT"], "w") as result:
    try:
        with open(os.environ["ZURAVAVERE_GUI_LOADER"]) as loader:
            exec(loader.read())
        from paraview.simple import GetActiveViewOrCreate, OpenDataFile, Render, Show

        reader = OpenDataFile(os.environ["ZURAVAVERE_GUI_FILE"])
        times = list(reader.TimestepValues)
        view = GetActiveViewOrCreate("RenderView")
        view.ViewTime = times[-1]
        Show(reader, view)
        Render(view)
        data = reader.GetClientSideObject().GetOutputDataObject(0)
        print(reader.GetXMLName(), " ".join(f"{t:.6g}" for t in times), data.GetNumberOfPoints(),
              file=result)
    except Exception:
        traceback.print_exc(file=result)
os._exit(0)
