// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The texts a conversion shows the user, word for word (UTF-8).

namespace vellaro::messages {

inline constexpr const char* kTitlePrefix = "Vellaro ";
inline constexpr const char* kConverting = "Transformation du fichier:";
inline constexpr const char* kFinished = "Fin de la transformation du fichier:";

inline constexpr const char* kCannotOpenSheet = "Impossible d'ouvrir le fichier ";
inline constexpr const char* kCannotCreateImage = "Impossible de créer le fichier ";
inline constexpr const char* kOpenCaption = "Erreur lors de l'ouverture des fichiers";

inline constexpr const char* kCannotWriteImage = "Impossible d'écrire le fichier ";
inline constexpr const char* kWriteCaption = "Erreur lors de l'écriture du fichier";

/// A file that replaced the old one but whose folder could not be flushed to
/// disk: "<kNotFlushed>PATH<kNotFlushedReason>". The run is a failure all the
/// same, so that no one burns the image believing it safe.
inline constexpr const char* kNotFlushed = "Le nouveau fichier ";
inline constexpr const char* kNotFlushedReason =
    " est en place, mais son dossier n'a pas pu être écrit sur le disque : il pourrait "
    "ne pas survivre à une coupure de courant";

/// An output that is one of the files read:
/// "<kCannotWriteImage>OUT<kWouldReplaceInput>IN<kNothingWritten>".
inline constexpr const char* kWouldReplaceInput = " : il remplacerait le fichier lu ";
inline constexpr const char* kNothingWritten = " ; rien n'a été écrit";

inline constexpr const char* kCannotReadSheet = "Erreur de lecture du fichier ";
inline constexpr const char* kReadCaption = "Erreur lors de la lecture du fichier";

/// A job that stopped on an unexpected failure: its own message, or this one.
inline constexpr const char* kUnknownError = "Erreur inconnue";
inline constexpr const char* kOutOfMemory = "Mémoire insuffisante";
/// A thread or another resource of the system that cannot be had.
inline constexpr const char* kOutOfResources = "Ressources du système insuffisantes";
inline constexpr const char* kJobFailedCaption = "Erreur lors de la transformation du fichier";

} // namespace vellaro::messages
