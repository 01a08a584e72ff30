# The version of the package, of zuravavere and of zuravavere-dump: the one
# place it is written. CMakeLists.txt reads this line for project(VERSION)
# and pyproject.toml for the package's metadata.
__version__ = "1.0"
