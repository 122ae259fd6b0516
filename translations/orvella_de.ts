<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>EditionMain</name>
    <message>
        <source>Orvella iTunes Edition: a music-library organiser that plays through an MPD music server.</source>
        <translation>Orvella iTunes Edition: eine Musikbibliothek-Verwaltung, die über einen MPD-Musikserver abspielt.</translation>
    </message>
    <message>
        <source>Orvella VLC Edition: a music-library organiser that plays in player windows of its own.</source>
        <translation>Orvella VLC Edition: eine Musikbibliothek-Verwaltung, die in eigenen Player-Fenstern abspielt.</translation>
    </message>
    <message>
        <source>Orvella Winamp Edition: a music-library organiser that plays through Audacious.</source>
        <translation>Orvella Winamp Edition: eine Musikbibliothek-Verwaltung, die über Audacious abspielt.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>No matching songs</source>
        <translation>Keine passenden Titel</translation>
    </message>
    <message>
        <source>Please set the export folder</source>
        <translation>Bitte legen Sie den Exportordner fest</translation>
    </message>
    <message>
        <source>Select Source Root Folder</source>
        <translation>Quell-Stammordner auswählen</translation>
    </message>
    <message>
        <source>MPD does not answer</source>
        <translation>MPD antwortet nicht</translation>
    </message>
    <message>
        <source>MPD had ended and was started again</source>
        <translation>MPD war beendet und wurde neu gestartet</translation>
    </message>
    <message>
        <source>MPD has ended and could not be started again</source>
        <translation>MPD ist beendet und konnte nicht neu gestartet werden</translation>
    </message>
    <message>
        <source>MPD could not be started on the music folder %1</source>
        <translation>MPD konnte nicht mit dem Musikordner %1 gestartet werden</translation>
    </message>
    <message>
        <source>The library could not be read: %1</source>
        <translation>Die Bibliothek konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Error Creating VLC Plugin           </source>
        <translation>Fehler beim Erstellen des VLC-Plugins           </translation>
    </message>
    <message>
        <source>Error VLC Setting OnMediaPlayer....                      </source>
        <translation>Fehler beim Einrichten der VLC-Ereignisse....                      </translation>
    </message>
    <message>
        <source>This VLC player window has no player.</source>
        <translation>Dieses VLC-Player-Fenster hat keinen Player.</translation>
    </message>
    <message>
        <source>VLC cannot open &quot;%1&quot;.</source>
        <translation>VLC kann „%1“ nicht öffnen.</translation>
    </message>
    <message>
        <source>VLC cannot add &quot;%1&quot; to its play list.</source>
        <translation>VLC kann „%1“ nicht zu seiner Wiedergabeliste hinzufügen.</translation>
    </message>
    <message>
        <source>VLC cannot make a new play list.</source>
        <translation>VLC kann keine neue Wiedergabeliste anlegen.</translation>
    </message>
    <message>
        <source>I am really sorry, but VLC (or its ActiveX Plugin) is currently not installed on this PC!                     </source>
        <translation>Leider ist VLC (oder sein ActiveX-Plugin) auf diesem PC derzeit nicht installiert!                     </translation>
    </message>
    <message>
        <source>Error VLC Form CLose                 </source>
        <translation>Fehler beim Schließen des VLC-Fensters                 </translation>
    </message>
    <message>
        <source>There is no D-Bus session bus, so Audacious cannot be reached: start Orvella Winamp Edition within a desktop session</source>
        <translation>Es gibt keinen D-Bus-Sitzungsbus, daher ist Audacious nicht erreichbar: starten Sie Orvella Winamp Edition in einer Desktop-Sitzung</translation>
    </message>
    <message>
        <source>Audacious does not answer</source>
        <translation>Audacious antwortet nicht</translation>
    </message>
    <message>
        <source>Audacious is not installed (no %1 program found)</source>
        <translation>Audacious ist nicht installiert (kein Programm %1 gefunden)</translation>
    </message>
    <message>
        <source>Audacious could not be started</source>
        <translation>Audacious konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>Name edit failed!  Name not found</source>
        <translation>Umbenennen fehlgeschlagen!  Name nicht gefunden</translation>
    </message>
    <message>
        <source>Name edit failed!  File does not exist</source>
        <translation>Umbenennen fehlgeschlagen!  Datei existiert nicht</translation>
    </message>
    <message>
        <source>Name edit failed!  Unable to rename the file</source>
        <translation>Umbenennen fehlgeschlagen!  Datei kann nicht umbenannt werden</translation>
    </message>
    <message>
        <source>Song Database not saved</source>
        <translation>Titeldatenbank nicht gespeichert</translation>
    </message>
    <message>
        <source>Song Database not saved: the library was changed on disk and has been read again</source>
        <translation>Titeldatenbank nicht gespeichert: die Bibliothek wurde auf der Festplatte geändert und neu gelesen</translation>
    </message>
    <message>
        <source>Unable to create database.  Backup file is: SongList.bak</source>
        <translation>Datenbank kann nicht erstellt werden.  Sicherungsdatei ist: SongList.bak</translation>
    </message>
    <message>
        <source>Attributes not saved</source>
        <translation>Attribute nicht gespeichert</translation>
    </message>
    <message>
        <source>Attributes not saved: the library was changed on disk and has been read again</source>
        <translation>Attribute nicht gespeichert: die Bibliothek wurde auf der Festplatte geändert und neu gelesen</translation>
    </message>
    <message>
        <source>Please install iTunes</source>
        <translation>Bitte installieren Sie iTunes</translation>
    </message>
    <message>
        <source>MPD cannot play: %1</source>
        <translation>MPD kann nicht abspielen: %1</translation>
    </message>
    <message>
        <source>Not playing: %1</source>
        <translation>Keine Wiedergabe: %1</translation>
    </message>
    <message>
        <source>Skipped File %1</source>
        <translation>Datei übersprungen: %1</translation>
    </message>
    <message>
        <source>Error on %1: %2</source>
        <translation>Fehler bei %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n songs were not added to the player:</source>
        <translation>
            <numerusform>%n Titel wurde nicht zum Player hinzugefügt:</numerusform>
            <numerusform>%n Titel wurden nicht zum Player hinzugefügt:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n song may not have been added to the player</source>
        <translation>
            <numerusform>%1: %n Titel wurde womöglich nicht zum Player hinzugefügt</numerusform>
            <numerusform>%1: %n Titel wurden womöglich nicht zum Player hinzugefügt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n songs may not have been added to the player</source>
        <translation>
            <numerusform>%1: %n Titel wurde womöglich nicht zum Player hinzugefügt</numerusform>
            <numerusform>%1: %n Titel wurden womöglich nicht zum Player hinzugefügt</numerusform>
        </translation>
    </message>
    <message>
        <source>Winamp not found</source>
        <translation>Winamp nicht gefunden</translation>
    </message>
    <message>
        <source>The library is in use by another program; nothing was changed. Lock file: %1</source>
        <translation>Die Bibliothek wird von einem anderen Programm benutzt; nichts wurde geändert. Sperrdatei: %1</translation>
    </message>
    <message>
        <source>The library can only be read here; nothing was changed. Its lock file %1 cannot be opened: %2</source>
        <translation>Die Bibliothek kann hier nur gelesen werden; nichts wurde geändert. Ihre Sperrdatei %1 lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>Unable to open file: %1                </source>
        <translation>Datei kann nicht geöffnet werden: %1                </translation>
    </message>
    <message>
        <source>Unable to open file: %1</source>
        <translation>Datei kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>Unable to read file: %1</source>
        <translation>Datei kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Unable to write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Unable to write %1: the value of %2 holds a line break</source>
        <translation>%1 kann nicht geschrieben werden: der Wert von %2 enthält einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>Another process holds %1</source>
        <translation>Ein anderer Prozess hält %1</translation>
    </message>
    <message>
        <source>a saved selection needs a name</source>
        <translation>eine gespeicherte Auswahl braucht einen Namen</translation>
    </message>
    <message>
        <source>the name of a saved selection cannot hold a line break</source>
        <translation>der Name einer gespeicherten Auswahl darf keinen Zeilenumbruch enthalten</translation>
    </message>
    <message>
        <source>a quoted field is not closed where it should be</source>
        <translation>ein Feld in Anführungszeichen ist nicht dort geschlossen, wo es sein sollte</translation>
    </message>
    <message numerus="yes">
        <source>it has %n field, not 4 to 7</source>
        <translation>
            <numerusform>sie hat %n Feld, nicht 4 bis 7</numerusform>
            <numerusform>sie hat %n Felder, nicht 4 bis 7</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>it has %n fields, not 4 to 7</source>
        <translation>
            <numerusform>sie hat %n Feld, nicht 4 bis 7</numerusform>
            <numerusform>sie hat %n Felder, nicht 4 bis 7</numerusform>
        </translation>
    </message>
    <message>
        <source>its second field is &quot;%1&quot;, not all or any</source>
        <translation>ihr zweites Feld ist „%1“, nicht all oder any</translation>
    </message>
    <message>
        <source>its scope names an album without its artist or a song without its album</source>
        <translation>ihr Bereich nennt ein Album ohne seinen Interpreten oder einen Titel ohne sein Album</translation>
    </message>
    <message>
        <source>an earlier line has the name %1</source>
        <translation>eine frühere Zeile hat den Namen %1</translation>
    </message>
    <message>
        <source>the attribute &quot;%1&quot; is no longer in the attribute list (AttribFile.txt)</source>
        <translation>das Attribut „%1“ steht nicht mehr in der Attributliste (AttribFile.txt)</translation>
    </message>
    <message>
        <source>the artist &quot;%1&quot; is no longer in the library</source>
        <translation>der Interpret „%1“ ist nicht mehr in der Bibliothek</translation>
    </message>
    <message>
        <source>the album &quot;%1&quot; is no longer in the library</source>
        <translation>das Album „%1“ ist nicht mehr in der Bibliothek</translation>
    </message>
    <message>
        <source>the song &quot;%1&quot; is no longer in the library</source>
        <translation>der Titel „%1“ ist nicht mehr in der Bibliothek</translation>
    </message>
    <message>
        <source>The saved selection &quot;%1&quot; was not run: %2</source>
        <translation>Die gespeicherte Auswahl „%1“ wurde nicht ausgeführt: %2</translation>
    </message>
    <message>
        <source>Index out of bounds</source>
        <translation>Index außerhalb des Bereichs</translation>
    </message>
    <message>
        <source>Max Songs Exceeded</source>
        <translation>Höchstzahl an Titeln überschritten</translation>
    </message>
    <message>
        <source>Max Songs per Album: %1 %2</source>
        <translation>Höchstzahl an Titeln je Album: %1 %2</translation>
    </message>
    <message>
        <source>Max Albums per Artist: %1</source>
        <translation>Höchstzahl an Alben je Interpret: %1</translation>
    </message>
    <message>
        <source>Not added, a name or the file name holds a line break: %1</source>
        <translation>Nicht hinzugefügt, ein Name oder der Dateiname enthält einen Zeilenumbruch: %1</translation>
    </message>
    <message>
        <source>Not added, a name or the file name holds a NUL byte: %1</source>
        <translation>Nicht hinzugefügt, ein Name oder der Dateiname enthält ein NUL-Byte: %1</translation>
    </message>
    <message>
        <source>Currently only %1 Attributes Supported</source>
        <translation>Derzeit werden nur %1 Attribute unterstützt</translation>
    </message>
    <message>
        <source>Currently only %1 Attributes Supported on a song; nothing stored for: %2</source>
        <translation>Derzeit werden nur %1 Attribute je Titel unterstützt; nichts gespeichert für: %2</translation>
    </message>
    <message numerus="yes">
        <source>Currently only %1 Attributes Supported on a song; %n song(s) did not get them all, the first: %2</source>
        <translation>
            <numerusform>Derzeit werden nur %1 Attribute je Titel unterstützt; %n Titel hat nicht alle erhalten: %2</numerusform>
            <numerusform>Derzeit werden nur %1 Attribute je Titel unterstützt; %n Titel haben nicht alle erhalten, der erste: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>Not read, a name or the file name holds a NUL byte: line %1 of %2</source>
        <translation>Nicht gelesen, ein Name oder der Dateiname enthält ein NUL-Byte: Zeile %1 von %2</translation>
    </message>
    <message numerus="yes">
        <source>Not read, a name or the file name holds a NUL byte: line %1 and %n more line(s) of %2</source>
        <translation>
            <numerusform>Nicht gelesen, ein Name oder der Dateiname enthält ein NUL-Byte: Zeile %1 und %n weitere Zeile von %2</numerusform>
            <numerusform>Nicht gelesen, ein Name oder der Dateiname enthält ein NUL-Byte: Zeile %1 und %n weitere Zeilen von %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Song Database saved without %n song(s) whose name or file name holds a line break, the first: %1</source>
        <translation>
            <numerusform>Titeldatenbank gespeichert ohne %n Titel, dessen Name oder Dateiname einen Zeilenumbruch enthält: %1</numerusform>
            <numerusform>Titeldatenbank gespeichert ohne %n Titel, deren Name oder Dateiname einen Zeilenumbruch enthält, der erste: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Unable to save attributes.  File is: %1</source>
        <translation>Attribute können nicht gespeichert werden.  Datei: %1</translation>
    </message>
    <message>
        <source>Unable to save attributes.  File is: %1; another process holds %2</source>
        <translation>Attribute können nicht gespeichert werden.  Datei: %1; ein anderer Prozess hält %2</translation>
    </message>
    <message>
        <source>The attributes were not saved: the song %1 of %2 / %3 was renamed or removed by another program</source>
        <translation>Die Attribute wurden nicht gespeichert: der Titel %1 von %2 / %3 wurde von einem anderen Programm umbenannt oder entfernt</translation>
    </message>
    <message>
        <source>The attributes were not saved: the attribute %1 was deleted by another program</source>
        <translation>Die Attribute wurden nicht gespeichert: das Attribut %1 wurde von einem anderen Programm gelöscht</translation>
    </message>
    <message>
        <source>The attributes were not saved: the album %1 of %2 is no longer in the library</source>
        <translation>Die Attribute wurden nicht gespeichert: das Album %1 von %2 ist nicht mehr in der Bibliothek</translation>
    </message>
    <message>
        <source>The attributes were not saved: the artist %1 is no longer in the library</source>
        <translation>Die Attribute wurden nicht gespeichert: der Interpret %1 ist nicht mehr in der Bibliothek</translation>
    </message>
    <message>
        <source>%1 -&gt; %2 Filename: %3</source>
        <translation>%1 -&gt; %2 Dateiname: %3</translation>
    </message>
    <message>
        <source>ERROR! Copy %1 failed: %2.</source>
        <translation>FEHLER! Kopieren von %1 fehlgeschlagen: %2.</translation>
    </message>
    <message>
        <source>ERROR! Write %1 failed: %2.</source>
        <translation>FEHLER! Schreiben von %1 fehlgeschlagen: %2.</translation>
    </message>
    <message>
        <source>ERROR! Rename %1 failed!</source>
        <translation>FEHLER! Umbenennen von %1 fehlgeschlagen!</translation>
    </message>
    <message numerus="yes">
        <source>ERROR! Copy %1 failed: %2. Copying stopped, %n file not copied.</source>
        <translation>
            <numerusform>FEHLER! Kopieren von %1 fehlgeschlagen: %2. Kopieren angehalten, %n Datei nicht kopiert.</numerusform>
            <numerusform>FEHLER! Kopieren von %1 fehlgeschlagen: %2. Kopieren angehalten, %n Dateien nicht kopiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ERROR! Copy %1 failed: %2. Copying stopped, %n files not copied.</source>
        <translation>
            <numerusform>FEHLER! Kopieren von %1 fehlgeschlagen: %2. Kopieren angehalten, %n Datei nicht kopiert.</numerusform>
            <numerusform>FEHLER! Kopieren von %1 fehlgeschlagen: %2. Kopieren angehalten, %n Dateien nicht kopiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 %2 %3 Attributes</source>
        <translation>Attribute von %1 %2 %3</translation>
    </message>
    <message>
        <source>%1 NOT found</source>
        <translation>%1 NICHT gefunden</translation>
    </message>
    <message>
        <source>%1 Missing</source>
        <translation>%1 fehlt</translation>
    </message>
    <message>
        <source>No new songs</source>
        <translation>Keine neuen Titel</translation>
    </message>
    <message>
        <source>No missing songs</source>
        <translation>Keine fehlenden Titel</translation>
    </message>
    <message>
        <source>No new songs: the root music folder %1 cannot be read</source>
        <translation>Keine neuen Titel: der Musik-Stammordner %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Checking %1</source>
        <translation>Prüfe %1</translation>
    </message>
    <message>
        <source>Copy %1  %2</source>
        <translation>Kopieren %1  %2</translation>
    </message>
    <message>
        <source>Not copied, a name holding &quot;|&quot; cannot be queued: %1</source>
        <translation>Nicht kopiert, ein Name mit „|“ kann nicht eingereiht werden: %1</translation>
    </message>
    <message>
        <source>Skipped, the path leads out of %1: %2</source>
        <translation>Übersprungen, der Pfad führt aus %1 hinaus: %2</translation>
    </message>
    <message>
        <source>Not copied, on the export device its name is that of %1: %2</source>
        <translation>Nicht kopiert, auf dem Exportgerät ist sein Name der von %1: %2</translation>
    </message>
    <message>
        <source>%1 copied, %2 skipped</source>
        <translation>%1 kopiert, %2 übersprungen</translation>
    </message>
    <message>
        <source>%1 copied, %2 skipped, %3 failed</source>
        <translation>%1 kopiert, %2 übersprungen, %3 fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1 copied, %2 skipped, %3 not copied</source>
        <translation>%1 kopiert, %2 übersprungen, %3 nicht kopiert</translation>
    </message>
    <message>
        <source>%1 copied, %2 skipped, %3 failed, %4 not copied</source>
        <translation>%1 kopiert, %2 übersprungen, %3 fehlgeschlagen, %4 nicht kopiert</translation>
    </message>
    <message>
        <source>Export: %1</source>
        <translation>Export: %1</translation>
    </message>
    <message>
        <source>Copy Missing Songs: %1</source>
        <translation>Fehlende Titel kopieren: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n Files to Copy</source>
        <translation>
            <numerusform>%n Datei zu kopieren</numerusform>
            <numerusform>%n Dateien zu kopieren</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OkCancel</name>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TCommonTasks</name>
    <message>
        <source>Error Freeing Player                        </source>
        <translation>Fehler beim Freigeben des Players                        </translation>
    </message>
    <message>
        <source>Library reloaded: it was changed on disk</source>
        <translation>Bibliothek neu geladen: sie wurde auf der Festplatte geändert</translation>
    </message>
    <message>
        <source>Please set the root music folder</source>
        <translation>Bitte legen Sie den Musik-Stammordner fest</translation>
    </message>
    <message>
        <source>Select the Artist Folder</source>
        <translation>Interpretenordner auswählen</translation>
    </message>
    <message>
        <source>You must select the folder</source>
        <translation>Sie müssen den Ordner auswählen</translation>
    </message>
    <message>
        <source>Select Attributes of Songs</source>
        <translation>Attribute der Titel auswählen</translation>
    </message>
    <message>
        <source>Unexpected Folder in Album: %1</source>
        <translation>Unerwarteter Ordner im Album: %1</translation>
    </message>
    <message>
        <source>Save this selection as...</source>
        <translation>Diese Auswahl speichern unter...</translation>
    </message>
    <message>
        <source>Rename Saved Selection</source>
        <translation>Gespeicherte Auswahl umbenennen</translation>
    </message>
    <message>
        <source>Name of the saved selection:</source>
        <translation>Name der gespeicherten Auswahl:</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>Nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>Make a selection first: Select For Player or Select for Export</source>
        <translation>Treffen Sie zuerst eine Auswahl: Für Player auswählen oder Für Export auswählen</translation>
    </message>
    <message>
        <source>Replace the saved selection &quot;%1&quot;?</source>
        <translation>Gespeicherte Auswahl „%1“ ersetzen?</translation>
    </message>
    <message>
        <source>There is no saved selection &quot;%1&quot; any more</source>
        <translation>Die gespeicherte Auswahl „%1“ gibt es nicht mehr</translation>
    </message>
    <message>
        <source>Not renamed: a saved selection is named &quot;%1&quot; already</source>
        <translation>Nicht umbenannt: eine gespeicherte Auswahl heißt bereits „%1“</translation>
    </message>
    <message>
        <source>Delete the saved selection &quot;%1&quot;?</source>
        <translation>Gespeicherte Auswahl „%1“ löschen?</translation>
    </message>
    <message>
        <source>The selection holds no songs to save</source>
        <translation>Die Auswahl enthält keine Titel zum Speichern</translation>
    </message>
    <message>
        <source>Save Selection as Play List</source>
        <translation>Auswahl als Wiedergabeliste speichern</translation>
    </message>
    <message>
        <source>M3U8 play lists (*.m3u8);;All files (*)</source>
        <translation>M3U8-Wiedergabelisten (*.m3u8);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>A play list cannot be named %1: that is the name of a library or settings file</source>
        <translation>Eine Wiedergabeliste kann nicht %1 heißen: das ist der Name einer Bibliotheks- oder Einstellungsdatei</translation>
    </message>
    <message>
        <source>Unable to save the play list %1: %2</source>
        <translation>Die Wiedergabeliste %1 kann nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>All songs</source>
        <translation>Alle Titel</translation>
    </message>
    <message>
        <source>%1, not %2</source>
        <translation>%1, ohne %2</translation>
    </message>
</context>
<context>
    <name>TFormAboutBox</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TFormFieldName</name>
    <message>
        <source>Configure Song Attributes</source>
        <translation>Titelattribute einrichten</translation>
    </message>
    <message>
        <source>Attribute names</source>
        <translation>Attributnamen</translation>
    </message>
    <message>
        <source>One attribute name a row; Enter goes to the next empty row</source>
        <translation>Ein Attributname je Zeile; Eingabe springt zur nächsten leeren Zeile</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>TFormHelp</name>
    <message>
        <source>Open in browser</source>
        <translation>Im Browser öffnen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Hilfeseite</translation>
    </message>
</context>
<context>
    <name>TFormImportiTunes</name>
    <message>
        <source>&amp;Save Changes</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Discard Changes</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Import Complete</source>
        <translation>Import abgeschlossen</translation>
    </message>
    <message>
        <source>Import Not Complete</source>
        <translation>Import nicht abgeschlossen</translation>
    </message>
    <message>
        <source>Save Changes to Orvella Database?</source>
        <translation>Änderungen in der Orvella-Datenbank speichern?</translation>
    </message>
    <message>
        <source>Discard Imported Information?</source>
        <translation>Importierte Angaben verwerfen?</translation>
    </message>
</context>
<context>
    <name>TFormMain</name>
    <message>
        <source>Match Tags to Directory Structure</source>
        <translation>Tags an Ordnerstruktur anpassen</translation>
    </message>
    <message>
        <source>Import from iTunes</source>
        <translation>Aus iTunes importieren</translation>
    </message>
    <message>
        <source>Please set the root music folder</source>
        <translation>Bitte legen Sie den Musik-Stammordner fest</translation>
    </message>
    <message>
        <source>Error Creating VLC Object             </source>
        <translation>Fehler beim Erstellen des VLC-Objekts             </translation>
    </message>
    <message>
        <source>New Player</source>
        <translation>Neuer Player</translation>
    </message>
</context>
<context>
    <name>TFormMainCommon</name>
    <message>
        <source>Error Freeing Common Tasks                     </source>
        <translation>Fehler beim Freigeben der gemeinsamen Aufgaben                     </translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Select For Player</source>
        <translation>Für Player auswählen</translation>
    </message>
    <message>
        <source>Select for Export</source>
        <translation>Für Export auswählen</translation>
    </message>
    <message>
        <source>Save Selection as Play List...</source>
        <translation>Auswahl als Wiedergabeliste speichern...</translation>
    </message>
    <message>
        <source>Saved Selections</source>
        <translation>Gespeicherte Auswahlen</translation>
    </message>
    <message>
        <source>(none saved yet)</source>
        <translation>(noch keine gespeichert)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Save this selection as...</source>
        <translation>Diese Auswahl speichern unter...</translation>
    </message>
    <message>
        <source>Manage...</source>
        <translation>Verwalten...</translation>
    </message>
    <message>
        <source>Add to Library by Artist Folder</source>
        <translation>Interpretenordner zur Bibliothek hinzufügen</translation>
    </message>
    <message>
        <source>Configure Song Attributes</source>
        <translation>Titelattribute einrichten</translation>
    </message>
    <message>
        <source>Show New Songs (file exists, but not in library)</source>
        <translation>Neue Titel zeigen (Datei vorhanden, aber nicht in der Bibliothek)</translation>
    </message>
    <message>
        <source>Shows files that exist, but are not in the library</source>
        <translation>Zeigt Dateien, die vorhanden, aber nicht in der Bibliothek sind</translation>
    </message>
    <message>
        <source>Show Missing Songs (in library, but missing file)</source>
        <translation>Fehlende Titel zeigen (in der Bibliothek, aber Datei fehlt)</translation>
    </message>
    <message>
        <source>Shows songs that are missing the song file</source>
        <translation>Zeigt Titel, deren Datei fehlt</translation>
    </message>
    <message>
        <source>Copy Missing Songs From...</source>
        <translation>Fehlende Titel kopieren von...</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>By Artist</source>
        <translation>Nach Interpret</translation>
    </message>
    <message>
        <source>By Album</source>
        <translation>Nach Album</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Clear Songs</source>
        <translation>Titel leeren</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Edit Database File (Songlist.txt)</source>
        <translation>Datenbankdatei bearbeiten (Songlist.txt)</translation>
    </message>
    <message>
        <source>Edit Attribute File (AttribFile.txt)</source>
        <translation>Attributdatei bearbeiten (AttribFile.txt)</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Set Attributes</source>
        <translation>Attribute setzen</translation>
    </message>
    <message>
        <source>Select for Player</source>
        <translation>Für Player auswählen</translation>
    </message>
    <message>
        <source>Clear,Add,Play now</source>
        <translation>Leeren, hinzufügen, jetzt abspielen</translation>
    </message>
    <message>
        <source>Add songs by Artist Folder</source>
        <translation>Titel nach Interpretenordner hinzufügen</translation>
    </message>
    <message>
        <source>Add by Artist Folder</source>
        <translation>Nach Interpretenordner hinzufügen</translation>
    </message>
    <message>
        <source>Select Songs to Play</source>
        <translation>Titel zum Abspielen auswählen</translation>
    </message>
    <message>
        <source>Clear Songs from Player</source>
        <translation>Titel aus dem Player entfernen</translation>
    </message>
    <message>
        <source>Files to copy</source>
        <translation>Zu kopierende Dateien</translation>
    </message>
    <message>
        <source>Now Playing Attributes</source>
        <translation>Attribute des laufenden Titels</translation>
    </message>
    <message>
        <source>Click to set the attributes for currently playing song</source>
        <translation>Klicken, um die Attribute des laufenden Titels zu setzen</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>The library as a tree, by artist or by album; a double click or the context menu sets the attributes of the selected node</source>
        <translation>Die Bibliothek als Baum, nach Interpret oder nach Album; ein Doppelklick oder das Kontextmenü setzt die Attribute des gewählten Eintrags</translation>
    </message>
    <message>
        <source>Artists</source>
        <translation>Interpreten</translation>
    </message>
    <message>
        <source>Albums</source>
        <translation>Alben</translation>
    </message>
    <message>
        <source>Songs</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>%1 Artists</source>
        <translation>%1 Interpreten</translation>
    </message>
    <message>
        <source>%1 Albums</source>
        <translation>%1 Alben</translation>
    </message>
    <message>
        <source>%1 Songs</source>
        <translation>%1 Titel</translation>
    </message>
    <message>
        <source>Loading library…</source>
        <translation>Bibliothek wird geladen…</translation>
    </message>
    <message>
        <source>The library is empty.

To fill it, add an artist folder: File &gt; Add to Library by Artist Folder (Ctrl+I).</source>
        <translation>Die Bibliothek ist leer.

Um sie zu füllen, fügen Sie einen Interpretenordner hinzu: Datei &gt; Interpretenordner zur Bibliothek hinzufügen (Strg+I).</translation>
    </message>
    <message>
        <source>The library is empty.

First set the root music folder, the folder that holds your artist folders: File &gt; Properties (Ctrl+Alt+S).

Then add an artist folder: File &gt; Add to Library by Artist Folder (Ctrl+I).</source>
        <translation>Die Bibliothek ist leer.

Legen Sie zuerst den Musik-Stammordner fest, den Ordner mit Ihren Interpretenordnern: Datei &gt; Eigenschaften (Strg+Alt+S).

Fügen Sie dann einen Interpretenordner hinzu: Datei &gt; Interpretenordner zur Bibliothek hinzufügen (Strg+I).</translation>
    </message>
    <message>
        <source>Unknown: %1</source>
        <translation>Unbekannt: %1</translation>
    </message>
    <message>
        <source>%1 Files to Copy</source>
        <translation>%1 Dateien zu kopieren</translation>
    </message>
    <message>
        <source>Select for Player; with Shift held: Select for Export</source>
        <translation>Für Player auswählen; mit gedrückter Umschalttaste: Für Export auswählen</translation>
    </message>
    <message>
        <source>Help page not found: %1</source>
        <translation>Hilfeseite nicht gefunden: %1</translation>
    </message>
    <message>
        <source>%1 Help</source>
        <translation>%1 – Hilfe</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Statusleiste</translation>
    </message>
</context>
<context>
    <name>TFormPickDelimeters</name>
    <message>
        <source>Select Delimeters</source>
        <translation>Trennzeichen auswählen</translation>
    </message>
    <message>
        <source>Please select the delimeters you would like to parse within iTunes &quot;Grouping&quot;</source>
        <translation>Wählen Sie die Trennzeichen für das iTunes-Feld „Grouping“</translation>
    </message>
    <message>
        <source>Comma  &quot;,&quot;</source>
        <translation>Komma  &quot;,&quot;</translation>
    </message>
    <message>
        <source>Colon  &quot;:&quot;</source>
        <translation>Doppelpunkt  &quot;:&quot;</translation>
    </message>
    <message>
        <source>Whitespace</source>
        <translation>Leerraum</translation>
    </message>
    <message>
        <source>Period &quot;.&quot;</source>
        <translation>Punkt &quot;.&quot;</translation>
    </message>
    <message>
        <source>Semicolon &quot;;&quot;</source>
        <translation>Semikolon &quot;;&quot;</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>You must specify at least one delimeter</source>
        <translation>Sie müssen mindestens ein Trennzeichen angeben</translation>
    </message>
</context>
<context>
    <name>TFormProperties</name>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Root Music Folder:</source>
        <translation>Musikordner:</translation>
    </message>
    <message>
        <source>Root Export Folder:</source>
        <translation>Exportordner:</translation>
    </message>
    <message>
        <source>Write a play list into the export folder</source>
        <translation>Wiedergabeliste in den Exportordner schreiben</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Root Music Folder</source>
        <translation>Musik-Stammordner</translation>
    </message>
    <message>
        <source>Root Export Folder</source>
        <translation>Export-Stammordner</translation>
    </message>
    <message>
        <source>Select the Root Music Folder</source>
        <translation>Musik-Stammordner auswählen</translation>
    </message>
    <message>
        <source>Select the Folder to Copy Songs To</source>
        <translation>Ordner zum Kopieren der Titel auswählen</translation>
    </message>
    <message>
        <source>MPD music folder:</source>
        <translation>MPD-Musikordner:</translation>
    </message>
    <message>
        <source>Where the music folder of an MPD on another machine is seen here; empty: the folder MPD tells, else the root music folder</source>
        <translation>Wo der Musikordner eines MPD auf einem anderen Rechner hier zu sehen ist; leer: der Ordner, den MPD nennt, sonst der Musik-Stammordner</translation>
    </message>
    <message>
        <source>MPD music folder</source>
        <translation>MPD-Musikordner</translation>
    </message>
    <message>
        <source>Select the MPD music folder</source>
        <translation>MPD-Musikordner auswählen</translation>
    </message>
</context>
<context>
    <name>TFormSavedSelections</name>
    <message>
        <source>Saved Selections</source>
        <translation>Gespeicherte Auswahlen</translation>
    </message>
    <message>
        <source>&amp;Rename...</source>
        <translation>&amp;Umbenennen...</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>%1Line %2 of %3 is no saved selection (%4); it is kept as it is.</source>
        <translation>%1Zeile %2 von %3 ist keine gespeicherte Auswahl (%4); sie bleibt, wie sie ist.</translation>
    </message>
</context>
<context>
    <name>TFormSetTags</name>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Match Tags cannot keep its journal: %1</source>
        <translation>Tags anpassen kann sein Protokoll nicht führen: %1</translation>
    </message>
    <message>
        <source>MPD cannot be reached: %1</source>
        <translation>MPD ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Verification Complete</source>
        <translation>Prüfung abgeschlossen</translation>
    </message>
    <message>
        <source>Verification Not Complete</source>
        <translation>Prüfung nicht abgeschlossen</translation>
    </message>
</context>
<context>
    <name>TFormSongSearch</name>
    <message>
        <source>Song Search</source>
        <translation>Titelsuche</translation>
    </message>
    <message>
        <source>Select Desired Attributes (leave blank for ALL)</source>
        <translation>Gewünschte Attribute auswählen (leer lassen für ALLE)</translation>
    </message>
    <message>
        <source>Select Unwanted Attributes</source>
        <translation>Unerwünschte Attribute auswählen</translation>
    </message>
    <message>
        <source>Select Attributes of Album</source>
        <translation>Attribute des Albums auswählen</translation>
    </message>
    <message>
        <source>Select Attributes of Artist</source>
        <translation>Attribute des Interpreten auswählen</translation>
    </message>
</context>
<context>
    <name>TFormVLC</name>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>TProgressWindow</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Abgeschlossen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>TQtModalUI</name>
    <message>
        <source>
... and %1 more lines</source>
        <translation>
... und %1 weitere Zeilen</translation>
    </message>
</context>
<context>
    <name>TSelectionPane</name>
    <message>
        <source>Songs for the player</source>
        <translation>Titel für den Player</translation>
    </message>
    <message>
        <source>The songs sent to the player, one path a line; the song playing is marked</source>
        <translation>Die an den Player gesendeten Titel, ein Pfad je Zeile; der laufende Titel ist markiert</translation>
    </message>
</context>
<context>
    <name>TTagWriter</name>
    <message>
        <source>it cannot be read back</source>
        <translation>sie lässt sich nicht zurücklesen</translation>
    </message>
    <message>
        <source>it is read only</source>
        <translation>sie ist schreibgeschützt</translation>
    </message>
    <message>
        <source>its copy cannot be cut to size</source>
        <translation>ihre Kopie lässt sich nicht auf die richtige Größe kürzen</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>sie kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>its copy cannot be written</source>
        <translation>ihre Kopie kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>an Ogg stream of a kind TagLib cannot tag</source>
        <translation>ein Ogg-Datenstrom einer Art, die TagLib nicht taggen kann</translation>
    </message>
    <message>
        <source>a RealMedia file</source>
        <translation>eine RealMedia-Datei</translation>
    </message>
    <message>
        <source>a MIDI file</source>
        <translation>eine MIDI-Datei</translation>
    </message>
    <message>
        <source>a Flash video file</source>
        <translation>eine Flash-Videodatei</translation>
    </message>
    <message>
        <source>an ADTS AAC stream</source>
        <translation>ein ADTS-AAC-Datenstrom</translation>
    </message>
    <message>
        <source>MPEG audio</source>
        <translation>MPEG-Audio</translation>
    </message>
    <message>
        <source>a file of a kind TagLib does not know</source>
        <translation>eine Datei einer Art, die TagLib nicht kennt</translation>
    </message>
    <message>
        <source>the journal %1 cannot be written: %2</source>
        <translation>das Protokoll %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>a file that cannot be read</source>
        <translation>eine Datei, die nicht gelesen werden kann</translation>
    </message>
    <message>
        <source>it cannot be read: %1</source>
        <translation>sie kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>sie ist keine Datei</translation>
    </message>
    <message>
        <source>it is %1, whose tags TagLib cannot write</source>
        <translation>sie ist %1, deren Tags TagLib nicht schreiben kann</translation>
    </message>
    <message>
        <source>TagLib cannot read it as the %1 file it looks like</source>
        <translation>TagLib kann sie nicht als die %1-Datei lesen, nach der sie aussieht</translation>
    </message>
    <message>
        <source>it has %1 names (hard links), and a new file would carry the tags under one of them only</source>
        <translation>sie hat %1 Namen (harte Links), und eine neue Datei trüge die Tags nur unter einem davon</translation>
    </message>
    <message>
        <source>no copy can be made beside it: %1</source>
        <translation>daneben lässt sich keine Kopie anlegen: %1</translation>
    </message>
    <message>
        <source>the disk has no room for its copy: %1</source>
        <translation>auf dem Datenträger ist kein Platz für ihre Kopie: %1</translation>
    </message>
    <message>
        <source>it cannot be copied: %1</source>
        <translation>sie kann nicht kopiert werden: %1</translation>
    </message>
    <message>
        <source>TagLib cannot write its tags</source>
        <translation>TagLib kann ihre Tags nicht schreiben</translation>
    </message>
    <message>
        <source>its copy does not read back as a %1 file</source>
        <translation>ihre Kopie liest sich nicht als %1-Datei zurück</translation>
    </message>
    <message>
        <source>its copy does not read back with the new tags</source>
        <translation>ihre Kopie liest sich nicht mit den neuen Tags zurück</translation>
    </message>
    <message>
        <source>its copy does not read back with the same audio</source>
        <translation>ihre Kopie liest sich nicht mit demselben Audio zurück</translation>
    </message>
    <message>
        <source>it changed while its tags were written</source>
        <translation>sie hat sich geändert, während ihre Tags geschrieben wurden</translation>
    </message>
    <message>
        <source>its copy cannot be synced: %1</source>
        <translation>ihre Kopie kann nicht synchronisiert werden: %1</translation>
    </message>
    <message>
        <source>the new file cannot take its place: %1</source>
        <translation>die neue Datei kann nicht an ihre Stelle treten: %1</translation>
    </message>
    <message>
        <source>its folder cannot be synced: %1</source>
        <translation>ihr Ordner kann nicht synchronisiert werden: %1</translation>
    </message>
    <message>
        <source>its tags cannot be read</source>
        <translation>ihre Tags können nicht gelesen werden</translation>
    </message>
    <message>
        <source>its tags changed since the run</source>
        <translation>ihre Tags haben sich seit dem Lauf geändert</translation>
    </message>
</context>
<context>
    <name>TiTunesStepWindow</name>
    <message>
        <source>iTunes Import</source>
        <translation>iTunes-Import</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Song</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Processing Track %1 of %2</source>
        <translation>Verarbeite Titel %1 von %2</translation>
    </message>
    <message>
        <source>MPD cannot be reached: %1</source>
        <translation>MPD ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>Passed over, it lies directly in the root music folder: %1</source>
        <translation>Ausgelassen, sie liegt direkt im Musik-Stammordner: %1</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>Adding Loc=%1 Artist=%2, Album=%3, Name=%4 Attr=%5</source>
        <translation>Hinzufügen Ort=%1 Interpret=%2, Album=%3, Name=%4 Attr=%5</translation>
    </message>
    <message>
        <source>Updating %1 Attributes with %2</source>
        <translation>Attribute von %1 werden ergänzt um %2</translation>
    </message>
    <message>
        <source>Attribute not added, only %1 are supported: %2</source>
        <translation>Attribut nicht hinzugefügt, nur %1 werden unterstützt: %2</translation>
    </message>
    <message>
        <source>Not started, Match Tags cannot keep its journal: %1</source>
        <translation>Nicht gestartet, Tags anpassen kann sein Protokoll nicht führen: %1</translation>
    </message>
    <message>
        <source>no connection to MPD</source>
        <translation>keine Verbindung zu MPD</translation>
    </message>
    <message>
        <source>Not started, MPD cannot be reached: %1</source>
        <translation>Nicht gestartet, MPD ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>Passed over, MPD cannot give its tags: %1</source>
        <translation>Ausgelassen, MPD kann ihre Tags nicht liefern: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n songs are not in MPD&apos;s database, MPD cannot read them: </source>
        <translation>
            <numerusform>%n Titel ist nicht in der Datenbank von MPD, MPD kann ihn nicht lesen: </numerusform>
            <numerusform>%n Titel sind nicht in der Datenbank von MPD, MPD kann sie nicht lesen: </numerusform>
        </translation>
    </message>
    <message>
        <source>%1 written, %2 already right, %3 passed over</source>
        <translation>%1 geschrieben, %2 bereits richtig, %3 ausgelassen</translation>
    </message>
    <message>
        <source>Passed over, it lies in no artist folder: %1</source>
        <translation>Ausgelassen, sie liegt in keinem Interpretenordner: %1</translation>
    </message>
    <message>
        <source>Artist=%1, MyArtist=%2, Album=%3, MyAlbum=%4, Name=%5</source>
        <translation>Interpret=%1, MeinInterpret=%2, Album=%3, MeinAlbum=%4, Name=%5</translation>
    </message>
    <message>
        <source>Written, but its folder cannot be synced: %1: %2</source>
        <translation>Geschrieben, aber ihr Ordner kann nicht synchronisiert werden: %1: %2</translation>
    </message>
    <message>
        <source>Already right in its file: %1</source>
        <translation>In ihrer Datei bereits richtig: %1</translation>
    </message>
    <message>
        <source>Not written, %1: %2</source>
        <translation>Nicht geschrieben, %1: %2</translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation>Rückgängig gemacht: %1</translation>
    </message>
    <message>
        <source>Not undone, %1: %2</source>
        <translation>Nicht rückgängig gemacht, %1: %2</translation>
    </message>
</context>
<context>
    <name>TutlUniqueInstance</name>
    <message>
        <source>Application is currently running</source>
        <translation>Das Programm läuft bereits</translation>
    </message>
</context>
<context>
    <name>orvella</name>
    <message>
        <source>Usage: orvella &lt;command&gt; [options]
The Orvella music library from a terminal: the library, settings and rules of the Orvella
programs. The library files (SongList.txt, AttribFile.txt) and params.ini are only read.

Commands:
  list        songs as artist, album, name, path and attributes (one a line, tab-separated)
  select      the existing files of the songs matching attributes, in random order
  export      copy the matching songs into the export folder
  new         music files below the root music folder that the library lacks
  missing     library songs whose file is gone
  attributes  the attribute names
  saved       the saved selections (Selections.txt), to run with select or export --saved

`orvella &lt;command&gt; --help` describes a command; `orvella --version` gives the release.
Exit status: 0 done, 1 no matching songs, 2 wrong arguments, 3 no root music folder, no
export folder or a library that cannot be read, 4 a file that could not be written or
copied, 130 interrupted.
</source>
        <translation>Aufruf: orvella &lt;Befehl&gt; [Optionen]
Die Orvella-Musikbibliothek im Terminal: Bibliothek, Einstellungen und Regeln der Orvella-
Programme. Die Bibliotheksdateien (SongList.txt, AttribFile.txt) und params.ini werden nur gelesen.

Befehle:
  list        Titel als Interpret, Album, Name, Pfad und Attribute (einer je Zeile, durch Tabs getrennt)
  select      die vorhandenen Dateien der passenden Titel, in zufälliger Reihenfolge
  export      die passenden Titel in den Exportordner kopieren
  new         Musikdateien unter dem Musik-Stammordner, die der Bibliothek fehlen
  missing     Bibliothekstitel, deren Datei fehlt
  attributes  die Attributnamen
  saved       die gespeicherten Auswahlen (Selections.txt), für select oder export --saved

`orvella &lt;Befehl&gt; --help` beschreibt einen Befehl; `orvella --version` nennt die Version.
Rückgabewert: 0 erledigt, 1 keine passenden Titel, 2 falsche Argumente, 3 kein Musik-Stammordner,
kein Exportordner oder eine unlesbare Bibliothek, 4 eine Datei, die nicht geschrieben oder
kopiert werden konnte, 130 unterbrochen.
</translation>
    </message>
    <message>
        <source>Only the songs of the artist A.</source>
        <translation>Nur die Titel des Interpreten A.</translation>
    </message>
    <message>
        <source>Only the songs of the album B (give --artist when several artists have one).</source>
        <translation>Nur die Titel des Albums B (--artist angeben, wenn mehrere Interpreten eines so nennen).</translation>
    </message>
    <message>
        <source>Desired attributes, comma-separated: a song must have all of them (any of them with --any). None: every song.</source>
        <translation>Gewünschte Attribute, durch Kommas getrennt: ein Titel muss alle haben (mit --any eines davon). Keine: jeder Titel.</translation>
    </message>
    <message>
        <source>Unwanted attributes, comma-separated: a song with any of them is left out.</source>
        <translation>Unerwünschte Attribute, durch Kommas getrennt: ein Titel mit einem davon bleibt weg.</translation>
    </message>
    <message>
        <source>A song needs only one of the desired attributes.</source>
        <translation>Ein Titel braucht nur eines der gewünschten Attribute.</translation>
    </message>
    <message>
        <source>Run the saved selection NAME (orvella saved lists them) in place of --want, --not, --any, --artist and --album.</source>
        <translation>Die gespeicherte Auswahl NAME ausführen (orvella saved listet sie) statt --want, --not, --any, --artist und --album.</translation>
    </message>
    <message>
        <source>Write the files as an M3U8 play list to FILE instead of printing them (- for the standard output).</source>
        <translation>Die Dateien als M3U8-Wiedergabeliste nach FILE schreiben statt sie auszugeben (- für die Standardausgabe).</translation>
    </message>
    <message>
        <source>Print only the paths, one a line, for other programs.</source>
        <translation>Nur die Pfade ausgeben, einen je Zeile, für andere Programme.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Diese Hilfe zeigen.</translation>
    </message>
    <message>
        <source>%1 (see orvella %2 --help)</source>
        <translation>%1 (siehe orvella %2 --help)</translation>
    </message>
    <message>
        <source>Usage: orvella %1 %2</source>
        <translation>Aufruf: orvella %1 %2</translation>
    </message>
    <message>
        <source>unexpected argument %1 (see orvella %2 --help)</source>
        <translation>unerwartetes Argument %1 (siehe orvella %2 --help)</translation>
    </message>
    <message>
        <source>unknown attribute name %1 (orvella attributes lists them)</source>
        <translation>unbekannter Attributname %1 (orvella attributes listet sie)</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>no root music folder is set: choose one with Properties... in an Orvella program</source>
        <translation>kein Musik-Stammordner festgelegt: wählen Sie einen unter Eigenschaften... in einem Orvella-Programm</translation>
    </message>
    <message>
        <source>the root music folder %1 cannot be read</source>
        <translation>der Musik-Stammordner %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>warning: %1 is not a text file; what was read from it may not be songs</source>
        <translation>Warnung: %1 ist keine Textdatei; was daraus gelesen wurde, sind vielleicht keine Titel</translation>
    </message>
    <message>
        <source>the library cannot be read: %1, %2</source>
        <translation>die Bibliothek kann nicht gelesen werden: %1, %2</translation>
    </message>
    <message>
        <source>no album %1 in the library</source>
        <translation>kein Album %1 in der Bibliothek</translation>
    </message>
    <message>
        <source>no artist %1 in the library</source>
        <translation>kein Interpret %1 in der Bibliothek</translation>
    </message>
    <message>
        <source>no album %1 of %2 in the library</source>
        <translation>kein Album %1 von %2 in der Bibliothek</translation>
    </message>
    <message>
        <source>several artists have an album %1: name one with --artist</source>
        <translation>mehrere Interpreten haben ein Album %1: nennen Sie einen mit --artist</translation>
    </message>
    <message>
        <source>--saved takes the place of --%1: give one of them</source>
        <translation>--saved ersetzt --%1: geben Sie nur eines davon an</translation>
    </message>
    <message>
        <source>no saved selection %1 (orvella saved lists them)</source>
        <translation>keine gespeicherte Auswahl %1 (orvella saved listet sie)</translation>
    </message>
    <message>
        <source>cannot write to the standard output</source>
        <translation>kann nicht in die Standardausgabe schreiben</translation>
    </message>
    <message>
        <source>Prints the library&apos;s songs, one a line: artist, album, name, path and attributes,
separated by tabs, in the library&apos;s order.</source>
        <translation>Gibt die Titel der Bibliothek aus, einen je Zeile: Interpret, Album, Name, Pfad und Attribute,
durch Tabs getrennt, in der Reihenfolge der Bibliothek.</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>kann %1 nicht schreiben: %2</translation>
    </message>
    <message>
        <source>will not write a play list named %1, the name of an Orvella library or settings file</source>
        <translation>schreibt keine Wiedergabeliste namens %1, dem Namen einer Orvella-Bibliotheks- oder Einstellungsdatei</translation>
    </message>
    <message>
        <source>Prints, in random order, the files of the songs that have the desired attributes
and none of the unwanted ones, as Select For Player hands them to the player:
songs whose file is missing are left out.</source>
        <translation>Gibt in zufälliger Reihenfolge die Dateien der Titel aus, die die gewünschten Attribute
und keines der unerwünschten haben, wie Für Player auswählen sie dem Player übergibt:
Titel, deren Datei fehlt, bleiben weg.</translation>
    </message>
    <message>
        <source>Copies the songs that have the desired attributes and none of the unwanted ones
into the export folder, each to the same place below it as below the root music
folder, as Select for Export does; files already there are kept. Prints a line per
copy, waits until the copies are done and ends with how many files were copied and
skipped (already in the export folder, missing, or outside the root music folder),
and how many failed (each says why) or were not copied (the copying stopped). Names
a FAT or exFAT device refuses are mapped to names it takes. A play list of the
selection, in its order, goes into the export folder (&quot;Orvella Export.m3u8&quot;, or the
saved selection&apos;s name) unless Properties turns it off.</source>
        <translation>Kopiert die Titel, die die gewünschten Attribute und keines der unerwünschten haben,
in den Exportordner, jeden an dieselbe Stelle darunter wie unter dem Musik-Stammordner,
wie Für Export auswählen; vorhandene Dateien bleiben. Gibt eine Zeile je Kopie aus,
wartet, bis die Kopien fertig sind, und nennt am Ende, wie viele Dateien kopiert und
übersprungen wurden (schon im Exportordner, fehlend oder außerhalb des Musik-Stammordners)
und wie viele fehlschlugen (jede sagt warum) oder nicht kopiert wurden (das Kopieren hielt an).
Namen, die ein FAT- oder exFAT-Gerät ablehnt, werden auf erlaubte Namen abgebildet. Eine
Wiedergabeliste der Auswahl, in ihrer Reihenfolge, kommt in den Exportordner (&quot;Orvella Export.m3u8&quot;
oder der Name der gespeicherten Auswahl), außer Eigenschaften schaltet sie ab.</translation>
    </message>
    <message>
        <source>set it with Properties... in an Orvella program</source>
        <translation>legen Sie ihn unter Eigenschaften... in einem Orvella-Programm fest</translation>
    </message>
    <message>
        <source>Prints every music file below the root music folder that no library song has,
as &quot;&lt;path&gt; NOT found&quot;, as Show New Songs does.</source>
        <translation>Gibt jede Musikdatei unter dem Musik-Stammordner aus, die kein Bibliothekstitel hat,
als &quot;&lt;path&gt; NOT found&quot;, wie Neue Titel zeigen.</translation>
    </message>
    <message>
        <source>Prints every library song whose file is gone, as &quot;&lt;path&gt; Missing&quot;, as Show
Missing Songs does.</source>
        <translation>Gibt jeden Bibliothekstitel aus, dessen Datei fehlt, als &quot;&lt;path&gt; Missing&quot;, wie
Fehlende Titel zeigen.</translation>
    </message>
    <message>
        <source>Prints the attribute names, one a line: those of AttribFile.txt, then any that
only songs carry.</source>
        <translation>Gibt die Attributnamen aus, einen je Zeile: die aus AttribFile.txt, dann jene,
die nur Titel tragen.</translation>
    </message>
    <message>
        <source>Prints the saved selections of Selections.txt, one a line: name, all or any, the
desired and the unwanted attributes, then the artist, album and song the selection
keeps to, separated by tabs. Lines of the file that are no selection are named on
the standard error.</source>
        <translation>Gibt die gespeicherten Auswahlen aus Selections.txt aus, eine je Zeile: Name, all oder any,
die gewünschten und die unerwünschten Attribute, dann Interpret, Album und Titel, auf die
sich die Auswahl beschränkt, durch Tabs getrennt. Zeilen der Datei, die keine Auswahl sind,
werden in der Standardfehlerausgabe genannt.</translation>
    </message>
    <message>
        <source>%1 line %2 skipped: %3</source>
        <translation>%1 Zeile %2 übersprungen: %3</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>unbekannter Befehl %1</translation>
    </message>
    <message>
        <source>error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>End each printed path with a zero byte instead of a line feed.</source>
        <translation>Jeden ausgegebenen Pfad mit einem Nullbyte statt einem Zeilenvorschub beenden.</translation>
    </message>
    <message>
        <source>Print only the paths, each ended with a zero byte instead of a line feed.</source>
        <translation>Nur die Pfade ausgeben, jeden mit einem Nullbyte statt einem Zeilenvorschub beendet.</translation>
    </message>
    <message numerus="yes">
        <source>the files of all %n matching songs are missing</source>
        <translation>
            <numerusform>die Datei des %n passenden Titels fehlt</numerusform>
            <numerusform>die Dateien aller %n passenden Titel fehlen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n songs written to %1</source>
        <translation>
            <numerusform>%n Titel nach %1 geschrieben</numerusform>
            <numerusform>%n Titel nach %1 geschrieben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>interrupted, %n copies not made</source>
        <translation>
            <numerusform>unterbrochen, %n Kopie nicht erstellt</numerusform>
            <numerusform>unterbrochen, %n Kopien nicht erstellt</numerusform>
        </translation>
    </message>
</context>
</TS>
