<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="trees" tilewidth="16" tileheight="32" tilecount="3" columns="3">
 <tileoffset x="2" y="-1"/>
 <image source="../art/trees.png" width="48" height="32"/>
</tileset>
