// Movies as documents: a frame-stack file opened as a new movie document, a new movie document
// of blank frames, the current document turned into the first frame of a new movie, closing a
// document's movie, File Revert for movies, and the two dialogs the movie commands share (the
// onion-skin choice and how a movie document is saved).
#pragma once

#include <cstdint>
#include <string>

class canvas;

// How a movie document is saved, remembered for the run.
enum MovieSaveChoice : int16_t {
  kSaveFrameStack = 0,
  kSaveAvi = 1,
  kSaveQuickTime = 2,
  kSaveNumberedFiles = 3,
  kSaveAnimatedGif = 4,
};
struct MovieSaveSettings {
  int16_t choice = kSaveAvi;
  int16_t rate = 30;
};
MovieSaveSettings& movie_save_settings();

constexpr int16_t kOnionSkinDepthDialog = 169;
constexpr int16_t kOnionSkinDialog = 170;
constexpr int16_t kMovieSaveFormatDialog = 193;
constexpr int16_t kAlertNotEnoughRoomForFrames = 353;

// Slot count 2 to 5 and, with_depth, depth code 1 to 4; true on OK with both written back.
bool run_onion_skin_dialog(bool with_depth, int16_t* slot_count, int16_t* depth_code);
// The choice (MovieSaveChoice) and the AVI frame rate 1 to 100; true on OK.
bool run_movie_save_format_dialog(int16_t* choice, int16_t* rate);

// The new frame-stack file (save dialog) and the onion-skin choice with the depth; false when
// either is cancelled.
bool ask_new_movie_file(std::string* path, int16_t* slots, int16_t* depth);
// The record joins the document: linked into the movie list as the current movie, its onion
// layers, slots and frame-stack window made, frame 0 current.
struct MovieRecord;
void attach_movie(canvas* document, MovieRecord* movie);
// The document stands for its frame-stack file: Revert reads the frame shown back from it.
void name_after_frame_stack(canvas* document, const std::string& path);
// The open dialog for a frame stack, in the movie folder; false on Cancel.
bool choose_frame_stack_file(std::string* path);
// With an empty path the file is asked for; ask_slots runs the onion-skin dialog. True when a
// movie document was opened (it is current then).
bool open_frame_stack_document(const std::string& path, bool ask_slots);
// A movie of frames frames in the paper colour in a new document; without a path the file and
// the onion-skin choice are asked for.
bool new_movie_document(int16_t frames, int16_t width, int16_t height, double resolution, int16_t width_unit,
                        int16_t height_unit, int16_t resolution_unit, uint32_t paper_color, const std::string& path);
// The current document becomes frame 0 of a new movie of frames frames.
bool make_movie_from_document(int16_t frames);
// The document's movie: its frame stored, its file closed, its onion layers gone. False, the movie
// kept as it was, when the frame could not be stored (after the write-failed alert).
bool close_document_movie(canvas* document);
// The same without storing the current frame: for a movie given up before it held anything.
void discard_document_movie(canvas* document);
// A new movie given up before it held anything of the artist's: its document (when one was made)
// goes without a question to save it, and so does the frame stack file made for it (when it was
// made: a path that could not be made into one may still be an earlier file of the artist's).
void give_up_new_movie(canvas* document, const std::string& made_frame_stack);
// The current movie document saved as the save-format dialog chooses; true when it was.
bool save_movie_document();
// The current frame loaded again from the file.
void movie_revert_frame();
// The movies' state at program start.
void init_movies();
