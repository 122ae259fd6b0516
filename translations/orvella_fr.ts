<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>EditionMain</name>
    <message>
        <source>Orvella iTunes Edition: a music-library organiser that plays through an MPD music server.</source>
        <translation>Orvella iTunes Edition : un organiseur de bibliothèque musicale qui joue par un serveur de musique MPD.</translation>
    </message>
    <message>
        <source>Orvella VLC Edition: a music-library organiser that plays in player windows of its own.</source>
        <translation>Orvella VLC Edition : un organiseur de bibliothèque musicale qui joue dans ses propres fenêtres de lecteur.</translation>
    </message>
    <message>
        <source>Orvella Winamp Edition: a music-library organiser that plays through Audacious.</source>
        <translation>Orvella Winamp Edition : un organiseur de bibliothèque musicale qui joue par Audacious.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>No matching songs</source>
        <translation>Aucun morceau ne correspond</translation>
    </message>
    <message>
        <source>Please set the export folder</source>
        <translation>Veuillez choisir le dossier d&apos;exportation</translation>
    </message>
    <message>
        <source>Select Source Root Folder</source>
        <translation>Choisir le dossier racine source</translation>
    </message>
    <message>
        <source>MPD does not answer</source>
        <translation>MPD ne répond pas</translation>
    </message>
    <message>
        <source>MPD had ended and was started again</source>
        <translation>MPD s&apos;était arrêté et a été relancé</translation>
    </message>
    <message>
        <source>MPD has ended and could not be started again</source>
        <translation>MPD s&apos;est arrêté et n&apos;a pas pu être relancé</translation>
    </message>
    <message>
        <source>MPD could not be started on the music folder %1</source>
        <translation>MPD n&apos;a pas pu être lancé sur le dossier de musique %1</translation>
    </message>
    <message>
        <source>The library could not be read: %1</source>
        <translation>La bibliothèque n&apos;a pas pu être lue : %1</translation>
    </message>
    <message>
        <source>Error Creating VLC Plugin           </source>
        <translation>Erreur à la création du module VLC           </translation>
    </message>
    <message>
        <source>Error VLC Setting OnMediaPlayer....                      </source>
        <translation>Erreur au réglage des événements de VLC....                      </translation>
    </message>
    <message>
        <source>This VLC player window has no player.</source>
        <translation>Cette fenêtre de lecteur VLC n&apos;a pas de lecteur.</translation>
    </message>
    <message>
        <source>VLC cannot open &quot;%1&quot;.</source>
        <translation>VLC ne peut pas ouvrir « %1 ».</translation>
    </message>
    <message>
        <source>VLC cannot add &quot;%1&quot; to its play list.</source>
        <translation>VLC ne peut pas ajouter « %1 » à sa liste de lecture.</translation>
    </message>
    <message>
        <source>VLC cannot make a new play list.</source>
        <translation>VLC ne peut pas créer de nouvelle liste de lecture.</translation>
    </message>
    <message>
        <source>I am really sorry, but VLC (or its ActiveX Plugin) is currently not installed on this PC!                     </source>
        <translation>Désolé, VLC (ou son module ActiveX) n&apos;est pas installé sur ce PC !                     </translation>
    </message>
    <message>
        <source>Error VLC Form CLose                 </source>
        <translation>Erreur à la fermeture de la fenêtre VLC                 </translation>
    </message>
    <message>
        <source>There is no D-Bus session bus, so Audacious cannot be reached: start Orvella Winamp Edition within a desktop session</source>
        <translation>Il n&apos;y a pas de bus de session D-Bus, Audacious est donc injoignable : lancez Orvella Winamp Edition dans une session de bureau</translation>
    </message>
    <message>
        <source>Audacious does not answer</source>
        <translation>Audacious ne répond pas</translation>
    </message>
    <message>
        <source>Audacious is not installed (no %1 program found)</source>
        <translation>Audacious n&apos;est pas installé (aucun programme %1 trouvé)</translation>
    </message>
    <message>
        <source>Audacious could not be started</source>
        <translation>Audacious n&apos;a pas pu être lancé</translation>
    </message>
    <message>
        <source>Name edit failed!  Name not found</source>
        <translation>Échec du renommage !  Nom introuvable</translation>
    </message>
    <message>
        <source>Name edit failed!  File does not exist</source>
        <translation>Échec du renommage !  Le fichier n&apos;existe pas</translation>
    </message>
    <message>
        <source>Name edit failed!  Unable to rename the file</source>
        <translation>Échec du renommage !  Impossible de renommer le fichier</translation>
    </message>
    <message>
        <source>Song Database not saved</source>
        <translation>Base des morceaux non enregistrée</translation>
    </message>
    <message>
        <source>Song Database not saved: the library was changed on disk and has been read again</source>
        <translation>Base des morceaux non enregistrée : la bibliothèque a été modifiée sur le disque et relue</translation>
    </message>
    <message>
        <source>Unable to create database.  Backup file is: SongList.bak</source>
        <translation>Impossible de créer la base.  Le fichier de sauvegarde est : SongList.bak</translation>
    </message>
    <message>
        <source>Attributes not saved</source>
        <translation>Attributs non enregistrés</translation>
    </message>
    <message>
        <source>Attributes not saved: the library was changed on disk and has been read again</source>
        <translation>Attributs non enregistrés : la bibliothèque a été modifiée sur le disque et relue</translation>
    </message>
    <message>
        <source>Please install iTunes</source>
        <translation>Veuillez installer iTunes</translation>
    </message>
    <message>
        <source>MPD cannot play: %1</source>
        <translation>MPD ne peut pas jouer : %1</translation>
    </message>
    <message>
        <source>Not playing: %1</source>
        <translation>Pas de lecture : %1</translation>
    </message>
    <message>
        <source>Skipped File %1</source>
        <translation>Fichier ignoré : %1</translation>
    </message>
    <message>
        <source>Error on %1: %2</source>
        <translation>Erreur sur %1 : %2</translation>
    </message>
    <message numerus="yes">
        <source>%n songs were not added to the player:</source>
        <translation>
            <numerusform>%n morceau n&apos;a pas été ajouté au lecteur :</numerusform>
            <numerusform>%n morceaux n&apos;ont pas été ajoutés au lecteur :</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n song may not have been added to the player</source>
        <translation>
            <numerusform>%1 : %n morceau n&apos;a peut-être pas été ajouté au lecteur</numerusform>
            <numerusform>%1 : %n morceaux n&apos;ont peut-être pas été ajoutés au lecteur</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n songs may not have been added to the player</source>
        <translation>
            <numerusform>%1 : %n morceau n&apos;a peut-être pas été ajouté au lecteur</numerusform>
            <numerusform>%1 : %n morceaux n&apos;ont peut-être pas été ajoutés au lecteur</numerusform>
        </translation>
    </message>
    <message>
        <source>Winamp not found</source>
        <translation>Winamp introuvable</translation>
    </message>
    <message>
        <source>The library is in use by another program; nothing was changed. Lock file: %1</source>
        <translation>La bibliothèque est utilisée par un autre programme ; rien n&apos;a été modifié. Fichier de verrou : %1</translation>
    </message>
    <message>
        <source>The library can only be read here; nothing was changed. Its lock file %1 cannot be opened: %2</source>
        <translation>La bibliothèque ne peut être que lue ici ; rien n&apos;a été modifié. Son fichier de verrou %1 ne peut pas être ouvert : %2</translation>
    </message>
    <message>
        <source>Unable to open file: %1                </source>
        <translation>Impossible d&apos;ouvrir le fichier : %1                </translation>
    </message>
    <message>
        <source>Unable to open file: %1</source>
        <translation>Impossible d&apos;ouvrir le fichier : %1</translation>
    </message>
    <message>
        <source>Unable to read file: %1</source>
        <translation>Impossible de lire le fichier : %1</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>Impossible de lire %1</translation>
    </message>
    <message>
        <source>Unable to write %1: %2</source>
        <translation>Impossible d&apos;écrire %1 : %2</translation>
    </message>
    <message>
        <source>Unable to write %1: the value of %2 holds a line break</source>
        <translation>Impossible d&apos;écrire %1 : la valeur de %2 contient un saut de ligne</translation>
    </message>
    <message>
        <source>Another process holds %1</source>
        <translation>Un autre processus tient %1</translation>
    </message>
    <message>
        <source>a saved selection needs a name</source>
        <translation>une sélection enregistrée doit avoir un nom</translation>
    </message>
    <message>
        <source>the name of a saved selection cannot hold a line break</source>
        <translation>le nom d&apos;une sélection enregistrée ne peut pas contenir de saut de ligne</translation>
    </message>
    <message>
        <source>a quoted field is not closed where it should be</source>
        <translation>un champ entre guillemets n&apos;est pas fermé là où il devrait l&apos;être</translation>
    </message>
    <message numerus="yes">
        <source>it has %n field, not 4 to 7</source>
        <translation>
            <numerusform>elle a %n champ, pas 4 à 7</numerusform>
            <numerusform>elle a %n champs, pas 4 à 7</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>it has %n fields, not 4 to 7</source>
        <translation>
            <numerusform>elle a %n champ, pas 4 à 7</numerusform>
            <numerusform>elle a %n champs, pas 4 à 7</numerusform>
        </translation>
    </message>
    <message>
        <source>its second field is &quot;%1&quot;, not all or any</source>
        <translation>son deuxième champ est « %1 », pas all ni any</translation>
    </message>
    <message>
        <source>its scope names an album without its artist or a song without its album</source>
        <translation>sa portée nomme un album sans son artiste ou un morceau sans son album</translation>
    </message>
    <message>
        <source>an earlier line has the name %1</source>
        <translation>une ligne précédente porte le nom %1</translation>
    </message>
    <message>
        <source>the attribute &quot;%1&quot; is no longer in the attribute list (AttribFile.txt)</source>
        <translation>l&apos;attribut « %1 » n&apos;est plus dans la liste des attributs (AttribFile.txt)</translation>
    </message>
    <message>
        <source>the artist &quot;%1&quot; is no longer in the library</source>
        <translation>l&apos;artiste « %1 » n&apos;est plus dans la bibliothèque</translation>
    </message>
    <message>
        <source>the album &quot;%1&quot; is no longer in the library</source>
        <translation>l&apos;album « %1 » n&apos;est plus dans la bibliothèque</translation>
    </message>
    <message>
        <source>the song &quot;%1&quot; is no longer in the library</source>
        <translation>le morceau « %1 » n&apos;est plus dans la bibliothèque</translation>
    </message>
    <message>
        <source>The saved selection &quot;%1&quot; was not run: %2</source>
        <translation>La sélection enregistrée « %1 » n&apos;a pas été lancée : %2</translation>
    </message>
    <message>
        <source>Index out of bounds</source>
        <translation>Index hors limites</translation>
    </message>
    <message>
        <source>Max Songs Exceeded</source>
        <translation>Nombre maximal de morceaux dépassé</translation>
    </message>
    <message>
        <source>Max Songs per Album: %1 %2</source>
        <translation>Nombre maximal de morceaux par album : %1 %2</translation>
    </message>
    <message>
        <source>Max Albums per Artist: %1</source>
        <translation>Nombre maximal d&apos;albums par artiste : %1</translation>
    </message>
    <message>
        <source>Not added, a name or the file name holds a line break: %1</source>
        <translation>Non ajouté, un nom ou le nom du fichier contient un saut de ligne : %1</translation>
    </message>
    <message>
        <source>Not added, a name or the file name holds a NUL byte: %1</source>
        <translation>Non ajouté, un nom ou le nom du fichier contient un octet NUL : %1</translation>
    </message>
    <message>
        <source>Currently only %1 Attributes Supported</source>
        <translation>Actuellement, seuls %1 attributs sont pris en charge</translation>
    </message>
    <message>
        <source>Currently only %1 Attributes Supported on a song; nothing stored for: %2</source>
        <translation>Actuellement, seuls %1 attributs par morceau sont pris en charge ; rien n&apos;est enregistré pour : %2</translation>
    </message>
    <message numerus="yes">
        <source>Currently only %1 Attributes Supported on a song; %n song(s) did not get them all, the first: %2</source>
        <translation>
            <numerusform>Actuellement, seuls %1 attributs par morceau sont pris en charge ; %n morceau ne les a pas tous reçus : %2</numerusform>
            <numerusform>Actuellement, seuls %1 attributs par morceau sont pris en charge ; %n morceaux ne les ont pas tous reçus, le premier : %2</numerusform>
        </translation>
    </message>
    <message>
        <source>Not read, a name or the file name holds a NUL byte: line %1 of %2</source>
        <translation>Non lu, un nom ou le nom du fichier contient un octet NUL : ligne %1 de %2</translation>
    </message>
    <message numerus="yes">
        <source>Not read, a name or the file name holds a NUL byte: line %1 and %n more line(s) of %2</source>
        <translation>
            <numerusform>Non lu, un nom ou le nom du fichier contient un octet NUL : ligne %1 et %n autre ligne de %2</numerusform>
            <numerusform>Non lu, un nom ou le nom du fichier contient un octet NUL : ligne %1 et %n autres lignes de %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Song Database saved without %n song(s) whose name or file name holds a line break, the first: %1</source>
        <translation>
            <numerusform>Base des morceaux enregistrée sans %n morceau dont le nom ou le nom de fichier contient un saut de ligne : %1</numerusform>
            <numerusform>Base des morceaux enregistrée sans %n morceaux dont le nom ou le nom de fichier contient un saut de ligne, le premier : %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Unable to save attributes.  File is: %1</source>
        <translation>Impossible d&apos;enregistrer les attributs.  Fichier : %1</translation>
    </message>
    <message>
        <source>Unable to save attributes.  File is: %1; another process holds %2</source>
        <translation>Impossible d&apos;enregistrer les attributs.  Fichier : %1 ; un autre processus tient %2</translation>
    </message>
    <message>
        <source>The attributes were not saved: the song %1 of %2 / %3 was renamed or removed by another program</source>
        <translation>Les attributs n&apos;ont pas été enregistrés : le morceau %1 de %2 / %3 a été renommé ou retiré par un autre programme</translation>
    </message>
    <message>
        <source>The attributes were not saved: the attribute %1 was deleted by another program</source>
        <translation>Les attributs n&apos;ont pas été enregistrés : l&apos;attribut %1 a été supprimé par un autre programme</translation>
    </message>
    <message>
        <source>The attributes were not saved: the album %1 of %2 is no longer in the library</source>
        <translation>Les attributs n&apos;ont pas été enregistrés : l&apos;album %1 de %2 n&apos;est plus dans la bibliothèque</translation>
    </message>
    <message>
        <source>The attributes were not saved: the artist %1 is no longer in the library</source>
        <translation>Les attributs n&apos;ont pas été enregistrés : l&apos;artiste %1 n&apos;est plus dans la bibliothèque</translation>
    </message>
    <message>
        <source>%1 -&gt; %2 Filename: %3</source>
        <translation>%1 -&gt; %2 Nom de fichier : %3</translation>
    </message>
    <message>
        <source>ERROR! Copy %1 failed: %2.</source>
        <translation>ERREUR ! La copie de %1 a échoué : %2.</translation>
    </message>
    <message>
        <source>ERROR! Write %1 failed: %2.</source>
        <translation>ERREUR ! L&apos;écriture de %1 a échoué : %2.</translation>
    </message>
    <message>
        <source>ERROR! Rename %1 failed!</source>
        <translation>ERREUR ! Le renommage de %1 a échoué !</translation>
    </message>
    <message numerus="yes">
        <source>ERROR! Copy %1 failed: %2. Copying stopped, %n file not copied.</source>
        <translation>
            <numerusform>ERREUR ! La copie de %1 a échoué : %2. Copie arrêtée, %n fichier non copié.</numerusform>
            <numerusform>ERREUR ! La copie de %1 a échoué : %2. Copie arrêtée, %n fichiers non copiés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ERROR! Copy %1 failed: %2. Copying stopped, %n files not copied.</source>
        <translation>
            <numerusform>ERREUR ! La copie de %1 a échoué : %2. Copie arrêtée, %n fichier non copié.</numerusform>
            <numerusform>ERREUR ! La copie de %1 a échoué : %2. Copie arrêtée, %n fichiers non copiés.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 %2 %3 Attributes</source>
        <translation>Attributs de %1 %2 %3</translation>
    </message>
    <message>
        <source>%1 NOT found</source>
        <translation>%1 INTROUVABLE</translation>
    </message>
    <message>
        <source>%1 Missing</source>
        <translation>%1 manquant</translation>
    </message>
    <message>
        <source>No new songs</source>
        <translation>Aucun nouveau morceau</translation>
    </message>
    <message>
        <source>No missing songs</source>
        <translation>Aucun morceau manquant</translation>
    </message>
    <message>
        <source>No new songs: the root music folder %1 cannot be read</source>
        <translation>Aucun nouveau morceau : le dossier racine de la musique %1 ne peut pas être lu</translation>
    </message>
    <message>
        <source>Checking %1</source>
        <translation>Vérification de %1</translation>
    </message>
    <message>
        <source>Copy %1  %2</source>
        <translation>Copie %1  %2</translation>
    </message>
    <message>
        <source>Not copied, a name holding &quot;|&quot; cannot be queued: %1</source>
        <translation>Non copié, un nom contenant « | » ne peut pas être mis en file : %1</translation>
    </message>
    <message>
        <source>Skipped, the path leads out of %1: %2</source>
        <translation>Ignoré, le chemin sort de %1 : %2</translation>
    </message>
    <message>
        <source>Not copied, on the export device its name is that of %1: %2</source>
        <translation>Non copié, sur le périphérique d&apos;exportation son nom est celui de %1 : %2</translation>
    </message>
    <message>
        <source>%1 copied, %2 skipped</source>
        <translation>copiés : %1, ignorés : %2</translation>
    </message>
    <message>
        <source>%1 copied, %2 skipped, %3 failed</source>
        <translation>copiés : %1, ignorés : %2, en échec : %3</translation>
    </message>
    <message>
        <source>%1 copied, %2 skipped, %3 not copied</source>
        <translation>copiés : %1, ignorés : %2, non copiés : %3</translation>
    </message>
    <message>
        <source>%1 copied, %2 skipped, %3 failed, %4 not copied</source>
        <translation>copiés : %1, ignorés : %2, en échec : %3, non copiés : %4</translation>
    </message>
    <message>
        <source>Export: %1</source>
        <translation>Exportation : %1</translation>
    </message>
    <message>
        <source>Copy Missing Songs: %1</source>
        <translation>Copie des morceaux manquants : %1</translation>
    </message>
    <message numerus="yes">
        <source>%n Files to Copy</source>
        <translation>
            <numerusform>%n fichier à copier</numerusform>
            <numerusform>%n fichiers à copier</numerusform>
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
        <translation>&amp;Annuler</translation>
    </message>
</context>
<context>
    <name>TCommonTasks</name>
    <message>
        <source>Error Freeing Player                        </source>
        <translation>Erreur à la libération du lecteur                        </translation>
    </message>
    <message>
        <source>Library reloaded: it was changed on disk</source>
        <translation>Bibliothèque rechargée : elle a été modifiée sur le disque</translation>
    </message>
    <message>
        <source>Please set the root music folder</source>
        <translation>Veuillez choisir le dossier racine de la musique</translation>
    </message>
    <message>
        <source>Select the Artist Folder</source>
        <translation>Choisir le dossier de l&apos;artiste</translation>
    </message>
    <message>
        <source>You must select the folder</source>
        <translation>Vous devez choisir le dossier</translation>
    </message>
    <message>
        <source>Select Attributes of Songs</source>
        <translation>Choisir les attributs des morceaux</translation>
    </message>
    <message>
        <source>Unexpected Folder in Album: %1</source>
        <translation>Dossier inattendu dans l&apos;album : %1</translation>
    </message>
    <message>
        <source>Save this selection as...</source>
        <translation>Enregistrer cette sélection sous...</translation>
    </message>
    <message>
        <source>Rename Saved Selection</source>
        <translation>Renommer la sélection enregistrée</translation>
    </message>
    <message>
        <source>Name of the saved selection:</source>
        <translation>Nom de la sélection enregistrée :</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>Non enregistré : %1</translation>
    </message>
    <message>
        <source>Make a selection first: Select For Player or Select for Export</source>
        <translation>Faites d&apos;abord une sélection : Choisir pour le lecteur ou Choisir pour l&apos;exportation</translation>
    </message>
    <message>
        <source>Replace the saved selection &quot;%1&quot;?</source>
        <translation>Remplacer la sélection enregistrée « %1 » ?</translation>
    </message>
    <message>
        <source>There is no saved selection &quot;%1&quot; any more</source>
        <translation>La sélection enregistrée « %1 » n&apos;existe plus</translation>
    </message>
    <message>
        <source>Not renamed: a saved selection is named &quot;%1&quot; already</source>
        <translation>Non renommée : une sélection enregistrée se nomme déjà « %1 »</translation>
    </message>
    <message>
        <source>Delete the saved selection &quot;%1&quot;?</source>
        <translation>Supprimer la sélection enregistrée « %1 » ?</translation>
    </message>
    <message>
        <source>The selection holds no songs to save</source>
        <translation>La sélection ne contient aucun morceau à enregistrer</translation>
    </message>
    <message>
        <source>Save Selection as Play List</source>
        <translation>Enregistrer la sélection comme liste de lecture</translation>
    </message>
    <message>
        <source>M3U8 play lists (*.m3u8);;All files (*)</source>
        <translation>Listes de lecture M3U8 (*.m3u8);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>A play list cannot be named %1: that is the name of a library or settings file</source>
        <translation>Une liste de lecture ne peut pas se nommer %1 : c&apos;est le nom d&apos;un fichier de la bibliothèque ou des réglages</translation>
    </message>
    <message>
        <source>Unable to save the play list %1: %2</source>
        <translation>Impossible d&apos;enregistrer la liste de lecture %1 : %2</translation>
    </message>
    <message>
        <source>All songs</source>
        <translation>Tous les morceaux</translation>
    </message>
    <message>
        <source>%1, not %2</source>
        <translation>%1, sans %2</translation>
    </message>
</context>
<context>
    <name>TFormAboutBox</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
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
        <translation>Configurer les attributs des morceaux</translation>
    </message>
    <message>
        <source>Attribute names</source>
        <translation>Noms d&apos;attributs</translation>
    </message>
    <message>
        <source>One attribute name a row; Enter goes to the next empty row</source>
        <translation>Un nom d&apos;attribut par ligne ; Entrée passe à la prochaine ligne vide</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Tout sélectionner</translation>
    </message>
</context>
<context>
    <name>TFormHelp</name>
    <message>
        <source>Open in browser</source>
        <translation>Ouvrir dans le navigateur</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Page d&apos;aide</translation>
    </message>
</context>
<context>
    <name>TFormImportiTunes</name>
    <message>
        <source>&amp;Save Changes</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Discard Changes</source>
        <translation>Abandonner</translation>
    </message>
    <message>
        <source>Import Complete</source>
        <translation>Importation terminée</translation>
    </message>
    <message>
        <source>Import Not Complete</source>
        <translation>Importation non terminée</translation>
    </message>
    <message>
        <source>Save Changes to Orvella Database?</source>
        <translation>Enregistrer les modifications dans la base Orvella ?</translation>
    </message>
    <message>
        <source>Discard Imported Information?</source>
        <translation>Abandonner les informations importées ?</translation>
    </message>
</context>
<context>
    <name>TFormMain</name>
    <message>
        <source>Match Tags to Directory Structure</source>
        <translation>Accorder les étiquettes aux dossiers</translation>
    </message>
    <message>
        <source>Import from iTunes</source>
        <translation>Importer d&apos;iTunes</translation>
    </message>
    <message>
        <source>Please set the root music folder</source>
        <translation>Veuillez choisir le dossier racine de la musique</translation>
    </message>
    <message>
        <source>Error Creating VLC Object             </source>
        <translation>Erreur à la création de l&apos;objet VLC             </translation>
    </message>
    <message>
        <source>New Player</source>
        <translation>Nouveau lecteur</translation>
    </message>
</context>
<context>
    <name>TFormMainCommon</name>
    <message>
        <source>Error Freeing Common Tasks                     </source>
        <translation>Erreur à la libération des tâches communes                     </translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Select For Player</source>
        <translation>Choisir pour le lecteur</translation>
    </message>
    <message>
        <source>Select for Export</source>
        <translation>Choisir pour l&apos;exportation</translation>
    </message>
    <message>
        <source>Save Selection as Play List...</source>
        <translation>Enregistrer la sélection comme liste de lecture...</translation>
    </message>
    <message>
        <source>Saved Selections</source>
        <translation>Sélections enregistrées</translation>
    </message>
    <message>
        <source>(none saved yet)</source>
        <translation>(aucune encore enregistrée)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Save this selection as...</source>
        <translation>Enregistrer cette sélection sous...</translation>
    </message>
    <message>
        <source>Manage...</source>
        <translation>Gérer...</translation>
    </message>
    <message>
        <source>Add to Library by Artist Folder</source>
        <translation>Ajouter à la bibliothèque par dossier d&apos;artiste</translation>
    </message>
    <message>
        <source>Configure Song Attributes</source>
        <translation>Configurer les attributs des morceaux</translation>
    </message>
    <message>
        <source>Show New Songs (file exists, but not in library)</source>
        <translation>Afficher les nouveaux morceaux (fichier présent, absent de la bibliothèque)</translation>
    </message>
    <message>
        <source>Shows files that exist, but are not in the library</source>
        <translation>Affiche les fichiers présents mais absents de la bibliothèque</translation>
    </message>
    <message>
        <source>Show Missing Songs (in library, but missing file)</source>
        <translation>Afficher les morceaux manquants (dans la bibliothèque, fichier absent)</translation>
    </message>
    <message>
        <source>Shows songs that are missing the song file</source>
        <translation>Affiche les morceaux dont le fichier manque</translation>
    </message>
    <message>
        <source>Copy Missing Songs From...</source>
        <translation>Copier les morceaux manquants depuis...</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propriétés</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>By Artist</source>
        <translation>Par artiste</translation>
    </message>
    <message>
        <source>By Album</source>
        <translation>Par album</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Lecteur</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Clear Songs</source>
        <translation>Vider les morceaux</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avancé</translation>
    </message>
    <message>
        <source>Edit Database File (Songlist.txt)</source>
        <translation>Modifier le fichier de base (Songlist.txt)</translation>
    </message>
    <message>
        <source>Edit Attribute File (AttribFile.txt)</source>
        <translation>Modifier le fichier d&apos;attributs (AttribFile.txt)</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Set Attributes</source>
        <translation>Définir les attributs</translation>
    </message>
    <message>
        <source>Select for Player</source>
        <translation>Choisir pour le lecteur</translation>
    </message>
    <message>
        <source>Clear,Add,Play now</source>
        <translation>Vider, ajouter, lire maintenant</translation>
    </message>
    <message>
        <source>Add songs by Artist Folder</source>
        <translation>Ajouter des morceaux par dossier d&apos;artiste</translation>
    </message>
    <message>
        <source>Add by Artist Folder</source>
        <translation>Ajouter par dossier d&apos;artiste</translation>
    </message>
    <message>
        <source>Select Songs to Play</source>
        <translation>Choisir les morceaux à lire</translation>
    </message>
    <message>
        <source>Clear Songs from Player</source>
        <translation>Retirer les morceaux du lecteur</translation>
    </message>
    <message>
        <source>Files to copy</source>
        <translation>Fichiers à copier</translation>
    </message>
    <message>
        <source>Now Playing Attributes</source>
        <translation>Attributs du morceau en cours</translation>
    </message>
    <message>
        <source>Click to set the attributes for currently playing song</source>
        <translation>Cliquer pour définir les attributs du morceau en cours</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothèque</translation>
    </message>
    <message>
        <source>The library as a tree, by artist or by album; a double click or the context menu sets the attributes of the selected node</source>
        <translation>La bibliothèque en arbre, par artiste ou par album ; un double clic ou le menu contextuel définit les attributs de l&apos;élément choisi</translation>
    </message>
    <message>
        <source>Artists</source>
        <translation>Artistes</translation>
    </message>
    <message>
        <source>Albums</source>
        <translation>Albums</translation>
    </message>
    <message>
        <source>Songs</source>
        <translation>Morceaux</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>%1 Artists</source>
        <translation>%1 artistes</translation>
    </message>
    <message>
        <source>%1 Albums</source>
        <translation>%1 albums</translation>
    </message>
    <message>
        <source>%1 Songs</source>
        <translation>%1 morceaux</translation>
    </message>
    <message>
        <source>Loading library…</source>
        <translation>Chargement de la bibliothèque…</translation>
    </message>
    <message>
        <source>The library is empty.

To fill it, add an artist folder: File &gt; Add to Library by Artist Folder (Ctrl+I).</source>
        <translation>La bibliothèque est vide.

Pour la remplir, ajoutez un dossier d&apos;artiste : Fichier &gt; Ajouter à la bibliothèque par dossier d&apos;artiste (Ctrl+I).</translation>
    </message>
    <message>
        <source>The library is empty.

First set the root music folder, the folder that holds your artist folders: File &gt; Properties (Ctrl+Alt+S).

Then add an artist folder: File &gt; Add to Library by Artist Folder (Ctrl+I).</source>
        <translation>La bibliothèque est vide.

Choisissez d&apos;abord le dossier racine de la musique, celui qui contient vos dossiers d&apos;artistes : Fichier &gt; Propriétés (Ctrl+Alt+S).

Puis ajoutez un dossier d&apos;artiste : Fichier &gt; Ajouter à la bibliothèque par dossier d&apos;artiste (Ctrl+I).</translation>
    </message>
    <message>
        <source>Unknown: %1</source>
        <translation>Inconnu : %1</translation>
    </message>
    <message>
        <source>%1 Files to Copy</source>
        <translation>%1 fichiers à copier</translation>
    </message>
    <message>
        <source>Select for Player; with Shift held: Select for Export</source>
        <translation>Choisir pour le lecteur ; avec Maj enfoncée : choisir pour l&apos;exportation</translation>
    </message>
    <message>
        <source>Help page not found: %1</source>
        <translation>Page d&apos;aide introuvable : %1</translation>
    </message>
    <message>
        <source>%1 Help</source>
        <translation>%1 – Aide</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Barre d&apos;état</translation>
    </message>
</context>
<context>
    <name>TFormPickDelimeters</name>
    <message>
        <source>Select Delimeters</source>
        <translation>Choisir les séparateurs</translation>
    </message>
    <message>
        <source>Please select the delimeters you would like to parse within iTunes &quot;Grouping&quot;</source>
        <translation>Choisissez les séparateurs du champ « Grouping » d&apos;iTunes</translation>
    </message>
    <message>
        <source>Comma  &quot;,&quot;</source>
        <translation>Virgule  &quot;,&quot;</translation>
    </message>
    <message>
        <source>Colon  &quot;:&quot;</source>
        <translation>Deux-points  &quot;:&quot;</translation>
    </message>
    <message>
        <source>Whitespace</source>
        <translation>Espace</translation>
    </message>
    <message>
        <source>Period &quot;.&quot;</source>
        <translation>Point &quot;.&quot;</translation>
    </message>
    <message>
        <source>Semicolon &quot;;&quot;</source>
        <translation>Point-virgule &quot;;&quot;</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>You must specify at least one delimeter</source>
        <translation>Vous devez indiquer au moins un séparateur</translation>
    </message>
</context>
<context>
    <name>TFormProperties</name>
    <message>
        <source>Properties</source>
        <translation>Propriétés</translation>
    </message>
    <message>
        <source>Root Music Folder:</source>
        <translation>Dossier racine :</translation>
    </message>
    <message>
        <source>Root Export Folder:</source>
        <translation>Dossier d&apos;export :</translation>
    </message>
    <message>
        <source>Write a play list into the export folder</source>
        <translation>Liste de lecture dans le dossier d&apos;export</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Root Music Folder</source>
        <translation>Dossier racine de la musique</translation>
    </message>
    <message>
        <source>Root Export Folder</source>
        <translation>Dossier racine d&apos;exportation</translation>
    </message>
    <message>
        <source>Select the Root Music Folder</source>
        <translation>Choisir le dossier racine de la musique</translation>
    </message>
    <message>
        <source>Select the Folder to Copy Songs To</source>
        <translation>Choisir le dossier où copier les morceaux</translation>
    </message>
    <message>
        <source>MPD music folder:</source>
        <translation>Dossier MPD :</translation>
    </message>
    <message>
        <source>Where the music folder of an MPD on another machine is seen here; empty: the folder MPD tells, else the root music folder</source>
        <translation>Où le dossier de musique d&apos;un MPD sur une autre machine se voit ici ; vide : le dossier que MPD indique, sinon le dossier racine de la musique</translation>
    </message>
    <message>
        <source>MPD music folder</source>
        <translation>Dossier de musique de MPD</translation>
    </message>
    <message>
        <source>Select the MPD music folder</source>
        <translation>Choisir le dossier de musique de MPD</translation>
    </message>
</context>
<context>
    <name>TFormSavedSelections</name>
    <message>
        <source>Saved Selections</source>
        <translation>Sélections enregistrées</translation>
    </message>
    <message>
        <source>&amp;Rename...</source>
        <translation>&amp;Renommer...</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>%1Line %2 of %3 is no saved selection (%4); it is kept as it is.</source>
        <translation>%1La ligne %2 de %3 n&apos;est pas une sélection enregistrée (%4) ; elle est gardée telle quelle.</translation>
    </message>
</context>
<context>
    <name>TFormSetTags</name>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Défaire</translation>
    </message>
    <message>
        <source>Match Tags cannot keep its journal: %1</source>
        <translation>L&apos;accord des étiquettes ne peut pas tenir son journal : %1</translation>
    </message>
    <message>
        <source>MPD cannot be reached: %1</source>
        <translation>MPD est injoignable : %1</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Verification Complete</source>
        <translation>Vérification terminée</translation>
    </message>
    <message>
        <source>Verification Not Complete</source>
        <translation>Vérification non terminée</translation>
    </message>
</context>
<context>
    <name>TFormSongSearch</name>
    <message>
        <source>Song Search</source>
        <translation>Recherche de morceaux</translation>
    </message>
    <message>
        <source>Select Desired Attributes (leave blank for ALL)</source>
        <translation>Choisir les attributs voulus (laisser vide pour TOUS)</translation>
    </message>
    <message>
        <source>Select Unwanted Attributes</source>
        <translation>Choisir les attributs non voulus</translation>
    </message>
    <message>
        <source>Select Attributes of Album</source>
        <translation>Choisir les attributs de l&apos;album</translation>
    </message>
    <message>
        <source>Select Attributes of Artist</source>
        <translation>Choisir les attributs de l&apos;artiste</translation>
    </message>
</context>
<context>
    <name>TFormVLC</name>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
</context>
<context>
    <name>TProgressWindow</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>TQtModalUI</name>
    <message>
        <source>
... and %1 more lines</source>
        <translation>
... et %1 lignes de plus</translation>
    </message>
</context>
<context>
    <name>TSelectionPane</name>
    <message>
        <source>Songs for the player</source>
        <translation>Morceaux pour le lecteur</translation>
    </message>
    <message>
        <source>The songs sent to the player, one path a line; the song playing is marked</source>
        <translation>Les morceaux envoyés au lecteur, un chemin par ligne ; le morceau en cours est marqué</translation>
    </message>
</context>
<context>
    <name>TTagWriter</name>
    <message>
        <source>it cannot be read back</source>
        <translation>il ne peut pas être relu</translation>
    </message>
    <message>
        <source>it is read only</source>
        <translation>il est en lecture seule</translation>
    </message>
    <message>
        <source>its copy cannot be cut to size</source>
        <translation>sa copie ne peut pas être ramenée à sa taille</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>il ne peut pas être lu</translation>
    </message>
    <message>
        <source>its copy cannot be written</source>
        <translation>sa copie ne peut pas être écrite</translation>
    </message>
    <message>
        <source>an Ogg stream of a kind TagLib cannot tag</source>
        <translation>un flux Ogg dont TagLib ne sait pas écrire les étiquettes</translation>
    </message>
    <message>
        <source>a RealMedia file</source>
        <translation>un fichier RealMedia</translation>
    </message>
    <message>
        <source>a MIDI file</source>
        <translation>un fichier MIDI</translation>
    </message>
    <message>
        <source>a Flash video file</source>
        <translation>un fichier vidéo Flash</translation>
    </message>
    <message>
        <source>an ADTS AAC stream</source>
        <translation>un flux AAC ADTS</translation>
    </message>
    <message>
        <source>MPEG audio</source>
        <translation>audio MPEG</translation>
    </message>
    <message>
        <source>a file of a kind TagLib does not know</source>
        <translation>un fichier d&apos;un type que TagLib ne connaît pas</translation>
    </message>
    <message>
        <source>the journal %1 cannot be written: %2</source>
        <translation>le journal %1 ne peut pas être écrit : %2</translation>
    </message>
    <message>
        <source>a file that cannot be read</source>
        <translation>un fichier illisible</translation>
    </message>
    <message>
        <source>it cannot be read: %1</source>
        <translation>il ne peut pas être lu : %1</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>ce n&apos;est pas un fichier</translation>
    </message>
    <message>
        <source>it is %1, whose tags TagLib cannot write</source>
        <translation>c&apos;est %1, dont TagLib ne sait pas écrire les étiquettes</translation>
    </message>
    <message>
        <source>TagLib cannot read it as the %1 file it looks like</source>
        <translation>TagLib ne peut pas le lire comme le fichier %1 dont il a l’air</translation>
    </message>
    <message>
        <source>it has %1 names (hard links), and a new file would carry the tags under one of them only</source>
        <translation>il a %1 noms (liens physiques), et un nouveau fichier ne porterait les étiquettes que sous l&apos;un d&apos;eux</translation>
    </message>
    <message>
        <source>no copy can be made beside it: %1</source>
        <translation>aucune copie ne peut être faite à côté : %1</translation>
    </message>
    <message>
        <source>the disk has no room for its copy: %1</source>
        <translation>le disque n&apos;a pas de place pour sa copie : %1</translation>
    </message>
    <message>
        <source>it cannot be copied: %1</source>
        <translation>il ne peut pas être copié : %1</translation>
    </message>
    <message>
        <source>TagLib cannot write its tags</source>
        <translation>TagLib ne peut pas écrire ses étiquettes</translation>
    </message>
    <message>
        <source>its copy does not read back as a %1 file</source>
        <translation>sa copie ne se relit pas comme un fichier %1</translation>
    </message>
    <message>
        <source>its copy does not read back with the new tags</source>
        <translation>sa copie ne se relit pas avec les nouvelles étiquettes</translation>
    </message>
    <message>
        <source>its copy does not read back with the same audio</source>
        <translation>sa copie ne se relit pas avec le même son</translation>
    </message>
    <message>
        <source>it changed while its tags were written</source>
        <translation>il a changé pendant l’écriture de ses étiquettes</translation>
    </message>
    <message>
        <source>its copy cannot be synced: %1</source>
        <translation>sa copie ne peut pas être synchronisée : %1</translation>
    </message>
    <message>
        <source>the new file cannot take its place: %1</source>
        <translation>le nouveau fichier ne peut pas prendre sa place : %1</translation>
    </message>
    <message>
        <source>its folder cannot be synced: %1</source>
        <translation>son dossier ne peut pas être synchronisé : %1</translation>
    </message>
    <message>
        <source>its tags cannot be read</source>
        <translation>ses étiquettes ne peuvent pas être lues</translation>
    </message>
    <message>
        <source>its tags changed since the run</source>
        <translation>ses étiquettes ont changé depuis le passage</translation>
    </message>
</context>
<context>
    <name>TiTunesStepWindow</name>
    <message>
        <source>iTunes Import</source>
        <translation>Importation iTunes</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Song</source>
        <translation>Morceau</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>Processing Track %1 of %2</source>
        <translation>Traitement du morceau %1 sur %2</translation>
    </message>
    <message>
        <source>MPD cannot be reached: %1</source>
        <translation>MPD est injoignable : %1</translation>
    </message>
    <message>
        <source>Passed over, it lies directly in the root music folder: %1</source>
        <translation>Passé, il se trouve directement dans le dossier racine de la musique : %1</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Erreur : %1</translation>
    </message>
    <message>
        <source>Adding Loc=%1 Artist=%2, Album=%3, Name=%4 Attr=%5</source>
        <translation>Ajout Emplacement=%1 Artiste=%2, Album=%3, Nom=%4 Attr=%5</translation>
    </message>
    <message>
        <source>Updating %1 Attributes with %2</source>
        <translation>Mise à jour des attributs de %1 avec %2</translation>
    </message>
    <message>
        <source>Attribute not added, only %1 are supported: %2</source>
        <translation>Attribut non ajouté, seuls %1 sont pris en charge : %2</translation>
    </message>
    <message>
        <source>Not started, Match Tags cannot keep its journal: %1</source>
        <translation>Non lancé, l&apos;accord des étiquettes ne peut pas tenir son journal : %1</translation>
    </message>
    <message>
        <source>no connection to MPD</source>
        <translation>pas de connexion à MPD</translation>
    </message>
    <message>
        <source>Not started, MPD cannot be reached: %1</source>
        <translation>Non lancé, MPD est injoignable : %1</translation>
    </message>
    <message>
        <source>Passed over, MPD cannot give its tags: %1</source>
        <translation>Passé, MPD ne peut pas donner ses étiquettes : %1</translation>
    </message>
    <message numerus="yes">
        <source>%n songs are not in MPD&apos;s database, MPD cannot read them: </source>
        <translation>
            <numerusform>%n morceau n&apos;est pas dans la base de MPD, MPD ne peut pas le lire : </numerusform>
            <numerusform>%n morceaux ne sont pas dans la base de MPD, MPD ne peut pas les lire : </numerusform>
        </translation>
    </message>
    <message>
        <source>%1 written, %2 already right, %3 passed over</source>
        <translation>écrits : %1, déjà justes : %2, passés : %3</translation>
    </message>
    <message>
        <source>Passed over, it lies in no artist folder: %1</source>
        <translation>Passé, il ne se trouve dans aucun dossier d&apos;artiste : %1</translation>
    </message>
    <message>
        <source>Artist=%1, MyArtist=%2, Album=%3, MyAlbum=%4, Name=%5</source>
        <translation>Artiste=%1, MonArtiste=%2, Album=%3, MonAlbum=%4, Nom=%5</translation>
    </message>
    <message>
        <source>Written, but its folder cannot be synced: %1: %2</source>
        <translation>Écrit, mais son dossier ne peut pas être synchronisé : %1 : %2</translation>
    </message>
    <message>
        <source>Already right in its file: %1</source>
        <translation>Déjà juste dans son fichier : %1</translation>
    </message>
    <message>
        <source>Not written, %1: %2</source>
        <translation>Non écrit, %1 : %2</translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation>Annulé : %1</translation>
    </message>
    <message>
        <source>Not undone, %1: %2</source>
        <translation>Non annulé, %1 : %2</translation>
    </message>
</context>
<context>
    <name>TutlUniqueInstance</name>
    <message>
        <source>Application is currently running</source>
        <translation>L&apos;application est déjà en cours d&apos;exécution</translation>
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
        <translation>Utilisation : orvella &lt;commande&gt; [options]
La bibliothèque musicale Orvella dans un terminal : la bibliothèque, les réglages et les règles des
programmes Orvella. Les fichiers de la bibliothèque (SongList.txt, AttribFile.txt) et params.ini sont seulement lus.

Commandes :
  list        les morceaux : artiste, album, nom, chemin et attributs (un par ligne, séparés par des tabulations)
  select      les fichiers existants des morceaux qui ont les attributs, dans un ordre aléatoire
  export      copier les morceaux choisis dans le dossier d&apos;exportation
  new         les fichiers de musique sous le dossier racine absents de la bibliothèque
  missing     les morceaux de la bibliothèque dont le fichier a disparu
  attributes  les noms d&apos;attributs
  saved       les sélections enregistrées (Selections.txt), à lancer avec select ou export --saved

`orvella &lt;commande&gt; --help` décrit une commande ; `orvella --version` donne la version.
Code de sortie : 0 fait, 1 aucun morceau, 2 arguments erronés, 3 pas de dossier racine, pas de
dossier d&apos;exportation ou une bibliothèque illisible, 4 un fichier qui n&apos;a pu être écrit ou
copié, 130 interrompu.
</translation>
    </message>
    <message>
        <source>Only the songs of the artist A.</source>
        <translation>Seulement les morceaux de l&apos;artiste A.</translation>
    </message>
    <message>
        <source>Only the songs of the album B (give --artist when several artists have one).</source>
        <translation>Seulement les morceaux de l&apos;album B (donner --artist quand plusieurs artistes en ont un).</translation>
    </message>
    <message>
        <source>Desired attributes, comma-separated: a song must have all of them (any of them with --any). None: every song.</source>
        <translation>Attributs voulus, séparés par des virgules : un morceau doit les avoir tous (l&apos;un d&apos;eux avec --any). Aucun : tous les morceaux.</translation>
    </message>
    <message>
        <source>Unwanted attributes, comma-separated: a song with any of them is left out.</source>
        <translation>Attributs non voulus, séparés par des virgules : un morceau qui en a un est écarté.</translation>
    </message>
    <message>
        <source>A song needs only one of the desired attributes.</source>
        <translation>Un morceau n&apos;a besoin que d&apos;un des attributs voulus.</translation>
    </message>
    <message>
        <source>Run the saved selection NAME (orvella saved lists them) in place of --want, --not, --any, --artist and --album.</source>
        <translation>Lancer la sélection enregistrée NAME (orvella saved les liste) au lieu de --want, --not, --any, --artist et --album.</translation>
    </message>
    <message>
        <source>Write the files as an M3U8 play list to FILE instead of printing them (- for the standard output).</source>
        <translation>Écrire les fichiers en liste de lecture M3U8 dans FILE au lieu de les afficher (- pour la sortie standard).</translation>
    </message>
    <message>
        <source>Print only the paths, one a line, for other programs.</source>
        <translation>Afficher seulement les chemins, un par ligne, pour les autres programmes.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Afficher cette aide.</translation>
    </message>
    <message>
        <source>%1 (see orvella %2 --help)</source>
        <translation>%1 (voir orvella %2 --help)</translation>
    </message>
    <message>
        <source>Usage: orvella %1 %2</source>
        <translation>Utilisation : orvella %1 %2</translation>
    </message>
    <message>
        <source>unexpected argument %1 (see orvella %2 --help)</source>
        <translation>argument inattendu %1 (voir orvella %2 --help)</translation>
    </message>
    <message>
        <source>unknown attribute name %1 (orvella attributes lists them)</source>
        <translation>nom d&apos;attribut inconnu %1 (orvella attributes les liste)</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>Impossible de lire %1</translation>
    </message>
    <message>
        <source>no root music folder is set: choose one with Properties... in an Orvella program</source>
        <translation>aucun dossier racine de la musique n&apos;est choisi : choisissez-en un dans Propriétés... d&apos;un programme Orvella</translation>
    </message>
    <message>
        <source>the root music folder %1 cannot be read</source>
        <translation>le dossier racine de la musique %1 ne peut pas être lu</translation>
    </message>
    <message>
        <source>warning: %1 is not a text file; what was read from it may not be songs</source>
        <translation>avertissement : %1 n&apos;est pas un fichier texte ; ce qui en a été lu n&apos;est peut-être pas des morceaux</translation>
    </message>
    <message>
        <source>the library cannot be read: %1, %2</source>
        <translation>la bibliothèque ne peut pas être lue : %1, %2</translation>
    </message>
    <message>
        <source>no album %1 in the library</source>
        <translation>pas d&apos;album %1 dans la bibliothèque</translation>
    </message>
    <message>
        <source>no artist %1 in the library</source>
        <translation>pas d&apos;artiste %1 dans la bibliothèque</translation>
    </message>
    <message>
        <source>no album %1 of %2 in the library</source>
        <translation>pas d&apos;album %1 de %2 dans la bibliothèque</translation>
    </message>
    <message>
        <source>several artists have an album %1: name one with --artist</source>
        <translation>plusieurs artistes ont un album %1 : nommez-en un avec --artist</translation>
    </message>
    <message>
        <source>--saved takes the place of --%1: give one of them</source>
        <translation>--saved remplace --%1 : donnez l&apos;un des deux</translation>
    </message>
    <message>
        <source>no saved selection %1 (orvella saved lists them)</source>
        <translation>pas de sélection enregistrée %1 (orvella saved les liste)</translation>
    </message>
    <message>
        <source>cannot write to the standard output</source>
        <translation>impossible d&apos;écrire sur la sortie standard</translation>
    </message>
    <message>
        <source>Prints the library&apos;s songs, one a line: artist, album, name, path and attributes,
separated by tabs, in the library&apos;s order.</source>
        <translation>Affiche les morceaux de la bibliothèque, un par ligne : artiste, album, nom, chemin et attributs,
séparés par des tabulations, dans l&apos;ordre de la bibliothèque.</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>impossible d&apos;écrire %1 : %2</translation>
    </message>
    <message>
        <source>will not write a play list named %1, the name of an Orvella library or settings file</source>
        <translation>n&apos;écrit pas de liste de lecture nommée %1, le nom d&apos;un fichier de bibliothèque ou de réglages d&apos;Orvella</translation>
    </message>
    <message>
        <source>Prints, in random order, the files of the songs that have the desired attributes
and none of the unwanted ones, as Select For Player hands them to the player:
songs whose file is missing are left out.</source>
        <translation>Affiche, dans un ordre aléatoire, les fichiers des morceaux qui ont les attributs voulus
et aucun des attributs non voulus, comme Choisir pour le lecteur les donne au lecteur :
les morceaux dont le fichier manque sont écartés.</translation>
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
        <translation>Copie les morceaux qui ont les attributs voulus et aucun des attributs non voulus
dans le dossier d&apos;exportation, chacun à la même place sous lui que sous le dossier racine
de la musique, comme Choisir pour l&apos;exportation ; les fichiers déjà présents sont gardés.
Affiche une ligne par copie, attend la fin des copies et termine par le nombre de fichiers
copiés et passés (déjà dans le dossier d&apos;exportation, manquants ou hors du dossier racine),
et le nombre d&apos;échecs (chacun dit pourquoi) ou de fichiers non copiés (la copie s&apos;est arrêtée).
Les noms qu&apos;un support FAT ou exFAT refuse sont changés en noms qu&apos;il accepte. Une liste de
lecture de la sélection, dans son ordre, va dans le dossier d&apos;exportation (&quot;Orvella Export.m3u8&quot;,
ou le nom de la sélection enregistrée) sauf si Propriétés la désactive.</translation>
    </message>
    <message>
        <source>set it with Properties... in an Orvella program</source>
        <translation>choisissez-le dans Propriétés... d&apos;un programme Orvella</translation>
    </message>
    <message>
        <source>Prints every music file below the root music folder that no library song has,
as &quot;&lt;path&gt; NOT found&quot;, as Show New Songs does.</source>
        <translation>Affiche chaque fichier de musique sous le dossier racine qu&apos;aucun morceau de la bibliothèque n&apos;a,
sous la forme &quot;&lt;path&gt; NOT found&quot;, comme Afficher les nouveaux morceaux.</translation>
    </message>
    <message>
        <source>Prints every library song whose file is gone, as &quot;&lt;path&gt; Missing&quot;, as Show
Missing Songs does.</source>
        <translation>Affiche chaque morceau de la bibliothèque dont le fichier a disparu, sous la forme &quot;&lt;path&gt; Missing&quot;,
comme Afficher les morceaux manquants.</translation>
    </message>
    <message>
        <source>Prints the attribute names, one a line: those of AttribFile.txt, then any that
only songs carry.</source>
        <translation>Affiche les noms d&apos;attributs, un par ligne : ceux de AttribFile.txt, puis ceux
que seuls des morceaux portent.</translation>
    </message>
    <message>
        <source>Prints the saved selections of Selections.txt, one a line: name, all or any, the
desired and the unwanted attributes, then the artist, album and song the selection
keeps to, separated by tabs. Lines of the file that are no selection are named on
the standard error.</source>
        <translation>Affiche les sélections enregistrées de Selections.txt, une par ligne : nom, all ou any, les
attributs voulus et non voulus, puis l&apos;artiste, l&apos;album et le morceau auxquels la sélection
se limite, séparés par des tabulations. Les lignes du fichier qui ne sont pas une sélection
sont nommées sur la sortie d&apos;erreur.</translation>
    </message>
    <message>
        <source>%1 line %2 skipped: %3</source>
        <translation>%1 ligne %2 passée : %3</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>commande inconnue %1</translation>
    </message>
    <message>
        <source>error: %1</source>
        <translation>erreur : %1</translation>
    </message>
    <message>
        <source>End each printed path with a zero byte instead of a line feed.</source>
        <translation>Terminer chaque chemin affiché par un octet nul au lieu d&apos;un saut de ligne.</translation>
    </message>
    <message>
        <source>Print only the paths, each ended with a zero byte instead of a line feed.</source>
        <translation>Afficher seulement les chemins, chacun terminé par un octet nul au lieu d&apos;un saut de ligne.</translation>
    </message>
    <message numerus="yes">
        <source>the files of all %n matching songs are missing</source>
        <translation>
            <numerusform>le fichier du %n morceau choisi manque</numerusform>
            <numerusform>les fichiers des %n morceaux choisis manquent tous</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n songs written to %1</source>
        <translation>
            <numerusform>%n morceau écrit dans %1</numerusform>
            <numerusform>%n morceaux écrits dans %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>interrupted, %n copies not made</source>
        <translation>
            <numerusform>interrompu, %n copie non faite</numerusform>
            <numerusform>interrompu, %n copies non faites</numerusform>
        </translation>
    </message>
</context>
</TS>
